// Default options of the sanitizer runtimes, linked into every program of the sanitizer and
// fuzz builds (the variables ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them).
//
// intercept_tls_get_addr=0: the leak checker otherwise walks the dynamic thread-local storage
// of every thread, and its tracer can fault there ("Tracer caught signal 11 ... DTLS") for
// reasons of memory layout alone, failing a run that found nothing.
// halt_on_error=1: an undefined-behaviour report ends the run like an address error does.
extern "C" {
const char* __asan_default_options() { return "intercept_tls_get_addr=0:detect_leaks=1"; }
const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
}
