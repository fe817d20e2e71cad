#pragma once
// The one place that picks the coroutine header: the browser toolchain's libc++ still ships the
// coroutine support under <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace rc::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace rc::coro
#else
#include <experimental/coroutine>
// clang 14 warns at every coroutine that this header will go; it is the only one that toolchain
// has, so the warning would only fail builds with warnings as errors.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace rc::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace rc::coro
#endif
