# Sourced by the set-up scripts: downloads a Debian source package through a private
# deb-src list, leaving the system's apt configuration and state untouched.
#   debian_source_download PACKAGE DIR   -> the package's files in DIR
# Needs as_root from the caller.

# Source-form entries for every binary entry of the machine's own apt sources.
write_source_lists() {
  local out=$1 f
  : >"$out/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list |
      sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$out/sources.list" || true
  fi
  mkdir -p "$out/sources.list.d"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ {
           gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
      "$f" >"$out/sources.list.d/$(basename "$f")"
  done
}

debian_source_download() {
  local package=$1 dest=$2 apt_dir
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/etc" "$dest"
  write_source_lists "$apt_dir/etc"
  local opts=(
    -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "APT::Sandbox::User=root"
  )
  local status=0
  as_root apt-get "${opts[@]}" update -qq &&
    (cd "$dest" && as_root apt-get "${opts[@]}" source --download-only -qq "$package") || status=$?
  rm -rf "$apt_dir"
  return "$status"
}
