#pragma once
// One place that reaches the coroutine machinery: libc++ 13 only ships it as
// <experimental/coroutine>, the g++ library as <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace bw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace bw::coro
#else
#include <experimental/coroutine>
namespace bw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace bw::coro
#endif
