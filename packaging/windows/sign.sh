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
#                                  certificate; or none, to sign without
#                                  a time stamp (a test's throwaway
#                                  certificate): unset, nothing is signed
#   CONTOLESTO_SIGN_CAFILE         the certificates, in PEM, that the
#                                  signature is verified against (optional;
#                                  osslsigncode's default is the system's)
# The files are named by absolute paths: CPack and makensis run this from
# folders of their own. Without CONTOLESTO_SIGN_PKCS12 it does nothing: the
# build says once that its files are unsigned. Run by CPack (the program
# before it is packed, NSIS's uninstaller and installer) and by the MSI's
# target.
# sign.sh --check: checks the settings alone, so that a build refuses them
# before it starts rather than at its end.
set -euo pipefail
[[ -n ${CONTOLESTO_SIGN_PKCS12:-} ]] || exit 0
die() { echo "sign.sh: $*" >&2; exit 1; }
# A signature without a time stamp stops verifying the day the certificate
# expires, and every installer signed with it then looks tampered with: no
# release makes one unless asked to.
case ${CONTOLESTO_SIGN_TIMESTAMP:-} in
"") die "CONTOLESTO_SIGN_TIMESTAMP is not set: name the certificate issuer's time-stamping server (RFC 3161), or set it to none to sign without a time stamp, a signature that dies with the certificate" ;;
none) echo "sign.sh: WARNING: signing WITHOUT A TIME STAMP (CONTOLESTO_SIGN_TIMESTAMP=none): the signatures stop verifying when the certificate expires" >&2 ;;
http://* | https://*) ;;
*) die "CONTOLESTO_SIGN_TIMESTAMP=$CONTOLESTO_SIGN_TIMESTAMP: an http:// or https:// address of a time-stamping server, or none, is wanted" ;;
esac
for name in CONTOLESTO_SIGN_PKCS12 CONTOLESTO_SIGN_PASSWORD_FILE CONTOLESTO_SIGN_CAFILE; do
    value=${!name:-}
    [[ -z $value || $value == /* ]] || die "$name=$value: an absolute path is wanted"
done
[[ -f $CONTOLESTO_SIGN_PKCS12 ]] || die "CONTOLESTO_SIGN_PKCS12=$CONTOLESTO_SIGN_PKCS12 is no file"
[[ -f ${CONTOLESTO_SIGN_PASSWORD_FILE:-} ]] \
    || die "CONTOLESTO_SIGN_PASSWORD_FILE must name the file holding the certificate's password"
command -v osslsigncode >/dev/null || die "osslsigncode is not installed (bash scripts/dev.sh windows installs it)"
sign=(-pkcs12 "$CONTOLESTO_SIGN_PKCS12" -readpass "$CONTOLESTO_SIGN_PASSWORD_FILE" -h sha256 -n Contolesto)
[[ $CONTOLESTO_SIGN_TIMESTAMP == none ]] || sign+=(-ts "$CONTOLESTO_SIGN_TIMESTAMP")
[[ ${1:-} != --check ]] || exit 0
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
