#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

// Runs work that would hold up the interface thread (decoding a picture, waiting for the disk)
// on a pool thread and completes on the caller's thread with its result; an exception the work
// throws is rethrown to the caller. The work must touch nothing that lives on the caller's thread.
// Pass it as a named std::function: g++ 12 destroys a lambda's captures twice when the lambda is
// a temporary inside the awaited call.
template <typename T>
QCoro::Task<T> offThread(std::function<T()> work) {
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
    co_return co_await result;
}
