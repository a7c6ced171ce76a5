#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# sign.sh FILE...: signs each Windows file (an .exe or an .msi) in place
# with osslsigncode, Authenticode with SHA-256, and verifies the signature,
# when a code-signing certificate is given:
#   CONTOLESTO_SIGN_PKCS12         the certificate and its key (PKCS#12)
#   CONTOLESTO_SIGN_PASSWORD_FILE  a file holding its password
#   CONTOLESTO_SIGN_TIMESTAMP      a time-stamping server (RFC 3161), so
#                                  that the signature outlives the
#                                  certificate (optional)
#   CONTOLESTO_SIGN_CAFILE         the certificates, in PEM, that the
#                                  signature is verified against (optional;
#                                  osslsigncode's default is the system's)
# The files are named by absolute paths: CPack and makensis run this from
# folders of their own. Without CONTOLESTO_SIGN_PKCS12 it does nothing: the
# build says once that its files are unsigned. Run by CPack (the program
# before it is packed, NSIS's uninstaller and installer) and by the MSI's
# target.
set -euo pipefail
[[ -n ${CONTOLESTO_SIGN_PKCS12:-} ]] || exit 0
die() { echo "sign.sh: $*" >&2; exit 1; }
for name in CONTOLESTO_SIGN_PKCS12 CONTOLESTO_SIGN_PASSWORD_FILE CONTOLESTO_SIGN_CAFILE; do
    value=${!name:-}
    [[ -z $value || $value == /* ]] || die "$name=$value: an absolute path is wanted"
done
[[ -f $CONTOLESTO_SIGN_PKCS12 ]] || die "CONTOLESTO_SIGN_PKCS12=$CONTOLESTO_SIGN_PKCS12 is no file"
[[ -f ${CONTOLESTO_SIGN_PASSWORD_FILE:-} ]] \
    || die "CONTOLESTO_SIGN_PASSWORD_FILE must name the file holding the certificate's password"
command -v osslsigncode >/dev/null || die "osslsigncode is not installed (bash scripts/dev.sh windows installs it)"
sign=(-pkcs12 "$CONTOLESTO_SIGN_PKCS12" -readpass "$CONTOLESTO_SIGN_PASSWORD_FILE" -h sha256 -n Contolesto)
[[ -z ${CONTOLESTO_SIGN_TIMESTAMP:-} ]] || sign+=(-ts "$CONTOLESTO_SIGN_TIMESTAMP")
verify=()
[[ -z ${CONTOLESTO_SIGN_CAFILE:-} ]] || verify+=(-CAfile "$CONTOLESTO_SIGN_CAFILE")
for file in "$@"; do
    signed=$file.signed
    rm -f "$signed"
    # Its report only when it fails: a build signs a dozen files.
    out=$(osslsigncode sign "${sign[@]}" -in "$file" -out "$signed" 2>&1) \
        || { rm -f "$signed"; die "signing $file failed: $out"; }
    mv "$signed" "$file"
    out=$(osslsigncode verify "${verify[@]}" -in "$file" 2>&1) \
        || die "the signature of $file does not verify (CONTOLESTO_SIGN_CAFILE names the certificates it is verified against): $out"
    echo "signed and verified: $file"
done
