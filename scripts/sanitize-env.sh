# Sourced: how every program of the sanitizer build runs. Leaks are errors;
# the first report stops the program; the one known library leak (the font
# library's configuration, allocated once by FcInit) is suppressed.
_kc_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=${_kc_root}/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
unset _kc_root
