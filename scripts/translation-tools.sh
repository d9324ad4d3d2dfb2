# Shared by the translation scripts: Qt 6's lupdate over every folder with texts people see, with
# no source locations in the .ts files (they would change with every edit of the sources).
lupdate_program() {
  if [ -x /usr/lib/qt6/bin/lupdate ]; then
    echo /usr/lib/qt6/bin/lupdate
  else
    command -v lupdate
  fi
}

# run_lupdate [lupdate options...] TS_FILES...
run_lupdate() {
  local options=()
  while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
    options+=("$1")
    shift
  done
  "$(lupdate_program)" -silent -locations none "${options[@]}" app cli src -ts "$@"
}
