#pragma once
// Runs a long piece of work (a backup, a copy of a large file) on a worker
// thread while the calling thread keeps processing its events, so the window
// repaints and can be moved. Without an application object the work simply
// runs in place. Exceptions of the work reach the caller.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

namespace tools {

template <typename Fn>
auto runOffWindowThread(Fn&& fn) -> std::invoke_result_t<Fn&>
{
    using Result = std::invoke_result_t<Fn&>;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return fn();

    QEventLoop loop;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::thread worker([&] {
        try {
            if constexpr (std::is_void_v<Result>)
                fn();
            else
                result.emplace(fn());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<Result>) return std::move(*result);
}

} // namespace tools
