#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The signing of the Windows files, judged by osslsigncode itself.
#   signing.sh make-certificate DIR
#       a throwaway self-signed code-signing certificate, good for two days:
#       DIR/cert.p12 with its password in DIR/password (what sign.sh takes),
#       DIR/cert.pem to verify against, and DIR/other.pem, another
#       certificate that signed nothing. No key is left outside the PKCS#12.
#   signing.sh check DIR BUILD
#       BUILD's installer, MSI, and the program in the zip, in the
#       installer's staging and in the MSI's tree are signed (SHA-256) with
#       DIR's certificate: osslsigncode verify accepts each against
#       cert.pem, refuses each against other.pem, and refuses the installer
#       with one byte changed and the MSI with one property changed after
#       signing. (The uninstaller, which only the installer holds, is
#       checked as installed, by lab.sh.)
set -euo pipefail
# shellcheck source=tests/steps.sh
. "$(dirname "$0")/../steps.sh"
steps_missing=fail
steps_setup="bash scripts/dev.sh windows"
need openssl osslsigncode msibuild unzip

certificate() { # dir name subject [p12]
    local dir=$1 name=$2 subject=$3
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "$subject" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
        -keyout "$dir/$name.key" -out "$dir/$name.pem" 2>/dev/null || fail "openssl could not make $name"
}

case ${1:-} in
make-certificate)
    dir=$2
    mkdir -p "$dir"
    (umask 077
     openssl rand -hex 16 >"$dir/password"
     certificate "$dir" cert "/CN=Contolesto test signing/O=Contolesto developers"
     openssl pkcs12 -export -inkey "$dir/cert.key" -in "$dir/cert.pem" -out "$dir/cert.p12" \
         -passout "file:$dir/password" || fail "openssl could not make the PKCS#12"
     certificate "$dir" other "/CN=Somebody else/O=Elsewhere"
     rm -f "$dir/cert.key" "$dir/other.key")
    pass "a throwaway certificate in $dir"
    ;;
check)
    dir=$2 build=$3
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    name=Contolesto-$version-win64
    session_begin
    unzip -p "$build/$name.zip" "$name/Contolesto.exe" >"$tmp/Contolesto.exe" || fail "no Contolesto.exe in $name.zip"
    files=("$build/$name.exe" "$build/$name.msi" "$tmp/Contolesto.exe"
           "$build/_CPack_Packages/win64/NSIS/$name/Contolesto.exe" "$build/msi/root/Contolesto.exe")
    for f in "${files[@]}"; do
        [[ -f $f ]] || fail "no $f"
        osslsigncode verify -CAfile "$dir/cert.pem" -in "$f" >"$tmp/out" 2>&1 \
            || fail "$f does not verify: $(tail -n 8 "$tmp/out")"
        grep -q '^Message digest algorithm *: SHA256' "$tmp/out" || fail "$f is not signed with SHA-256: $(cat "$tmp/out")"
        grep -q 'Subject: /CN=Contolesto test signing' "$tmp/out" || fail "$f is signed by somebody else: $(cat "$tmp/out")"
        if osslsigncode verify -CAfile "$dir/other.pem" -in "$f" >"$tmp/out" 2>&1; then
            fail "$f verifies against a certificate that did not sign it"
        fi
    done
    pass "signed with SHA-256 by the certificate, verified against it and refused against another:$(printf ' %s' "${files[@]#"$build"/}")"

    # One byte in the middle of the installer (its packed files), outside
    # the signature at its end.
    cp "$build/$name.exe" "$tmp/altered.exe"
    size=$(stat -c %s "$tmp/altered.exe")
    at=$((size / 2))
    byte=$(od -An -tu1 -j "$at" -N 1 "$tmp/altered.exe" | tr -d ' ')
    printf '%b' "\\0$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$tmp/altered.exe" bs=1 seek="$at" conv=notrunc status=none
    cmp -s "$build/$name.exe" "$tmp/altered.exe" && fail "the installer's copy was not changed"
    if osslsigncode verify -CAfile "$dir/cert.pem" -in "$tmp/altered.exe" >"$tmp/out" 2>&1; then
        fail "the installer changed after signing still verifies: $(tail -n 5 "$tmp/out")"
    fi
    pass "the installer with byte $at changed after signing is refused: $(grep -m1 -o 'MISMATCH\|Failed' "$tmp/out" || tail -n 1 "$tmp/out")"
    # A property of the MSI changed with Debian's own MSI tool.
    cp "$build/$name.msi" "$tmp/altered.msi"
    msibuild "$tmp/altered.msi" -q "UPDATE Property SET Value='0' WHERE Property='ARPNOMODIFY'" \
        || fail "msibuild could not change the MSI's copy"
    if osslsigncode verify -CAfile "$dir/cert.pem" -in "$tmp/altered.msi" >"$tmp/out" 2>&1; then
        fail "the MSI changed after signing still verifies: $(tail -n 5 "$tmp/out")"
    fi
    pass "the MSI with a property changed after signing is refused: $(grep -m1 -o 'MISMATCH\|Failed' "$tmp/out" || tail -n 1 "$tmp/out")"
    ;;
*)
    echo "usage: $0 make-certificate DIR | check DIR BUILD" >&2
    exit 2
    ;;
esac
