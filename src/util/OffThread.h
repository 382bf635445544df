#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

// Work that would hold up the interface thread (decoding a picture, waiting for the disk) runs
// on a pool thread; an exception it throws is rethrown to whoever reads the result. The work
// must touch nothing that lives on the caller's thread. Pass it as a named std::function: g++ 12
// destroys a lambda's captures twice when the lambda is a temporary inside an awaited call.

// Started at once; the future may be dropped unread.
template <typename T>
QFuture<T> startOffThread(std::function<T()> work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> result = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

// Completes on the caller's thread with the work's result.
template <typename T>
QCoro::Task<T> offThread(std::function<T()> work) {
    QFuture<T> result = startOffThread(std::move(work));
    co_return co_await result;
}
