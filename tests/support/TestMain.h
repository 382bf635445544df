#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Every test class of an area registers itself; the area's one executable runs them all.
namespace TestMain {
int add(const char* name, std::function<std::unique_ptr<QObject>()> make);
}

#define KIOSK_TEST(Class) \
    static const int kiosk_test_registration_##Class = TestMain::add(#Class, [] { return std::make_unique<Class>(); });
