#!/usr/bin/env bash
# Builds the Debian package of an already built tree with cpack, checks it (control fields, contents,
# lintian, desktop entry, AppStream metainfo, manual pages, bash completion), extracts it into a
# temporary root and runs the programs from there, away from the build and source trees.
# Usage: check-debian-package.sh BUILD_DIR SOURCE_DIR VERSION. Exit 77 (skipped) when a tool is missing.
set -uo pipefail
build=$1
source=$2
version=$3

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-shlibdeps file strip lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
for program in app/kvx-printer-utility cli/kvxctl; do
  if [ ! -x "$build/$program" ]; then
    echo "FAILED: $build/$program is missing: build the programs first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpack installs the "application" component of the build into its own staging area under -B; with
# Ninja it builds nothing.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAILED: cpack could not build the package" >&2
  exit 1
fi
deb=$work/out/kvx-printer-utility_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  cat "$work/cpack.log" >&2
  echo "FAILED: no package $(basename "$deb") in: $(ls "$work/out")" >&2
  exit 1
fi

echo "--- control fields"
dpkg-deb --info "$deb" || fail "dpkg-deb cannot read the package"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kvx-printer-utility ] || fail "Package is \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\", not $version"
[ "$(field Section)" = utils ] || fail "Section is \"$(field Section)\""
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer \"$(field Maintainer)\" is not \"Name <address>\""
[ -n "$(field Description | sed -n 2p)" ] || fail "the description has no long text"
for library in libc6 libqt6core6 libqt6widgets6 libqt6svg6 libqt6dbus6 libusb-1.0-0; do
  field Depends | grep -Eq "(^|, )$library( |,|$)" || fail "Depends lacks $library: $(field Depends)"
done

echo "--- contents"
expected=(
  usr/bin/kvx-printer-utility
  usr/bin/kvxctl
  usr/lib/sysusers.d/kvx-printer-watch.conf
  usr/lib/systemd/system/kvx-printer-watch.service
  usr/lib/udev/rules.d/60-kvx-printer-utility.rules
  usr/share/applications/kvx-printer-utility.desktop
  usr/share/bash-completion/completions/kvxctl
  usr/share/doc/kvx-printer-utility/changelog.gz
  usr/share/doc/kvx-printer-utility/copyright
  usr/share/icons/hicolor/scalable/apps/kvx-printer-utility.svg
  usr/share/man/man1/kvx-printer-utility.1.gz
  usr/share/man/man1/kvxctl.1.gz
  usr/share/metainfo/kvx-printer-utility.metainfo.xml
)
for file in "$source"/translations/kvx_*.ts; do
  expected+=("usr/share/kvx-printer-utility/translations/$(basename "$file" .ts).qm")
done
for file in "$source"/firmware/demo/*.fw "$source"/firmware/demo/*.cwd; do
  expected+=("usr/share/kvx-printer-utility/firmware/demo/$(basename "$file")")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/contents.txt"
diff -u "$work/expected.txt" "$work/contents.txt" || fail "the package holds other files than the application's (- missing, + extra)"

echo "--- lintian"
# Warnings are shown but allowed; an error fails.
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

root=$work/root
dpkg-deb --extract "$deb" "$root" || fail "the package cannot be extracted"
share=$root/usr/share

echo "--- desktop entry and metainfo"
desktop-file-validate "$share/applications/kvx-printer-utility.desktop" || fail "desktop-file-validate"
# The component id is the program's name, as are the desktop entry, the icon and the window class; the
# validator's advice to use a reverse-DNS id is taken as a note, not a fault.
metainfo=$share/metainfo/kvx-printer-utility.metainfo.xml
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$metainfo" || fail "appstreamcli validate"
grep -q '<launchable type="desktop-id">kvx-printer-utility.desktop</launchable>' "$metainfo" \
  || fail "the metainfo does not launch the installed desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
zcat "$share/doc/kvx-printer-utility/changelog.gz" | head -n 1 | grep -qF "kvx-printer-utility ($version)" \
  || fail "the changelog's newest entry is not version $version"

echo "--- manual pages"
for page in kvxctl kvx-printer-utility; do
  file=$share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
  zcat "$file" | grep -q '^\.SH NAME' || fail "man page $page has no NAME section"
done

echo "--- systemd service"
unit=$root/usr/lib/systemd/system/kvx-printer-watch.service
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q '^\./postinst$' || fail "the package has no postinst to create the service's user"
grep -q '^u kvx-printer-watch ' "$root/usr/lib/sysusers.d/kvx-printer-watch.conf" || fail "sysusers.d does not create kvx-printer-watch"
if command -v systemd-analyze >/dev/null; then
  # The unit as installed, running the extracted kvxctl; its manual page from the extracted root.
  sed "s|^ExecStart=/usr/bin/kvxctl |ExecStart=$root/usr/bin/kvxctl |" "$unit" >"$work/kvx-printer-watch.service"
  verify=$(cd "$work" && MANPATH="$share/man" systemd-analyze verify ./kvx-printer-watch.service 2>&1) \
    && [ -z "$verify" ] || fail "systemd-analyze verify: $verify"
else
  echo "systemd-analyze is not installed: the unit's own test (systemd.UnitVerifies) is skipped too"
fi

echo "--- bash completion"
completion=$(bash -c 'source "$1"; COMP_WORDS=(kvxctl --simulate ver); COMP_CWORD=2; _kvxctl; echo "${COMPREPLY[*]}"' \
  completion "$share/bash-completion/completions/kvxctl")
[ "$completion" = "verify-package version" ] || fail "completing \"kvxctl --simulate ver\" gives \"$completion\""
completion=$(bash -c 'source "$1"; COMP_WORDS=(kvxctl -v --log-file my.log ver); COMP_CWORD=4; _kvxctl; echo "${COMPREPLY[*]}"' \
  completion "$share/bash-completion/completions/kvxctl")
[ "$completion" = "verify-package version" ] || fail "completing \"kvxctl -v --log-file my.log ver\" gives \"$completion\""

echo "--- programs from the extracted root"
for program in kvx-printer-utility kvxctl; do
  for tree in "$source" "$build"; do
    if grep -aqF "$tree" "$root/usr/bin/$program"; then
      fail "$program names $tree: an installed program must not depend on the build or source tree"
    fi
  done
done

# A clean user: no data or configuration of this machine's user, the system data only from the
# extracted root, run from an unrelated directory.
mkdir -p "$work/home" "$work/cwd"
run() {
  (cd "$work/cwd" && env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_DIRS="$share" "$@")
}
expect() {  # expect STATUS NAME COMMAND...: runs it, keeps its output in $out, checks the exit status
  local status=$1 name=$2
  shift 2
  out=$(run "$@" 2>"$work/stderr.txt")
  local actual=$?
  if [ "$actual" -ne "$status" ]; then
    fail "$name exited $actual, not $status; output: $out; log: $(tail -n 5 "$work/stderr.txt")"
  fi
}

expect 0 "kvx-printer-utility --version" "$root/usr/bin/kvx-printer-utility" --version
[ "$out" = "kvx-printer-utility $version" ] || fail "kvx-printer-utility --version printed \"$out\""

expect 0 "kvxctl --simulate list" "$root/usr/bin/kvxctl" --simulate list
echo "$out"
[ "$(grep -c 'QX30' <<<"$out")" -eq 2 ] || fail "kvxctl --simulate list does not show the two emulated QX30"

demo=$share/kvx-printer-utility/firmware/demo
expect 0 "kvxctl --simulate verify-package QX10" "$root/usr/bin/kvxctl" --simulate verify-package QX10
echo "$out"
grep -qF "$demo/QX10_0130.fw" <<<"$out" || fail "verify-package did not read the demo package of the extracted root"
grep -q '^result: ok$' <<<"$out" || fail "verify-package does not pass the demo package"

# With real USB the demo package is not offered, although it lies below the system's firmware directory.
expect 1 "kvxctl verify-package QX10 (real USB)" "$root/usr/bin/kvxctl" verify-package QX10
grep -qF "$demo" <<<"$out" && fail "verify-package on real USB used the demo package"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The package $(basename "$deb") passes."
