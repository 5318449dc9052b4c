# Sourced: how every program of the sanitizer build runs. Leaks are errors;
# the first report stops the program; the known library leaks are suppressed
# (scripts/sanitize.supp).
_kc_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The suppressions are read from a private copy outside the tree: some tests
# run the installed program with the source tree hidden from it.
if [ -z "${KEYCUBE_LSAN_SUPPRESSIONS:-}" ] || [ ! -f "$KEYCUBE_LSAN_SUPPRESSIONS" ]; then
  _kc_dir="$(mktemp -d "${TMPDIR:-/tmp}/keycube-sanitize.XXXXXX")"
  cp "${_kc_root}/scripts/sanitize.supp" "$_kc_dir/sanitize.supp"
  export KEYCUBE_LSAN_SUPPRESSIONS="$_kc_dir/sanitize.supp"
  unset _kc_dir
fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=${KEYCUBE_LSAN_SUPPRESSIONS}:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
unset _kc_root
