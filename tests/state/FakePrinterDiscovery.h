/*
 * Lets a test play printers being plugged in, without hardware. The Handle returned to a
 * subscriber owns the listener and the list here holds weak pointers to it, so destroying the
 * Handle is all it takes to end a subscription.
 */
#pragma once

#include "platform/UsbPrinterDiscovery.h"

#include <QList>
#include <memory>

// A USB bus a test fills by hand: report() hands a printer to every live subscription.
class FakePrinterDiscovery : public UsbPrinterDiscovery {
public:
    std::unique_ptr<Subscription> subscribe(Listener listener) override {
        auto live = std::make_shared<Listener>(std::move(listener));
        m_listeners.append(live);
        ++subscriptions;
        return std::make_unique<Handle>(this, live);
    }

    void report(const UsbPrinterDevice& printer) {
        // Walks a copy, so a listener may subscribe again while it is being called.
        const QList<std::weak_ptr<Listener>> listeners = m_listeners;
        for (const auto& weak : listeners)
            if (auto listener = weak.lock()) (*listener)(printer);
    }

    // Ended subscriptions stay in the list as expired entries, so they are skipped here; the
    // subscriptions counter still includes them.
    int live() const {
        int n = 0;
        for (const auto& weak : m_listeners) n += weak.expired() ? 0 : 1;
        return n;
    }

    int subscriptions = 0;

private:
    struct Handle : Subscription {
        Handle(FakePrinterDiscovery*, std::shared_ptr<Listener> l) : listener(std::move(l)) {}
        std::shared_ptr<Listener> listener;
    };
    QList<std::weak_ptr<Listener>> m_listeners;
};
