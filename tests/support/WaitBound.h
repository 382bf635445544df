#pragma once

// Included ahead of every source of the tests (the build adds it): one bound for every wait on
// a condition, so no test depends on how fast the machine is.
#include <QTest>

namespace TestWait {
// The suite runs on the Debug build with the sanitizers, on machines as small as two busy cores:
// a step that takes a few milliseconds on a quiet Release build can take seconds there. A wait
// for something the kiosk does ends as soon as it holds; the bound only ends a wait for what
// never comes, so it lies far above what the slowest machine needs.
inline constexpr int boundMs = 60000;
}  // namespace TestWait

// Qt's QTRY_ macros without a time-out wait 5 s, and a failed one waits twice as long again to
// tell whether more time would have helped. Here they wait up to the bound, look every few
// milliseconds, and stop once the test has failed.
#define KIOSK_TRY_IMPL(expr, timeout) \
    static_cast<void>(QTest::qWaitFor([&]() -> bool { return (QTest::runningTest() && QTest::currentTestFailed()) || bool(expr); }, timeout))

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr)                           \
    do {                                            \
        KIOSK_TRY_IMPL(expr, TestWait::boundMs);    \
        QVERIFY(expr);                              \
    } while (false)

#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)       \
    do {                                            \
        KIOSK_TRY_IMPL(expr, TestWait::boundMs);    \
        QVERIFY2(expr, messageExpression);          \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                 \
    do {                                                             \
        KIOSK_TRY_IMPL((expr) == (expected), TestWait::boundMs);     \
        QCOMPARE(expr, expected);                                    \
    } while (false)

#define KIOSK_TRY_COMPARE_OP(left, right, op, opId)              \
    do {                                                         \
        KIOSK_TRY_IMPL((left)op(right), TestWait::boundMs);      \
        QCOMPARE_OP_IMPL(left, right, op, opId);                 \
    } while (false)

#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) KIOSK_TRY_COMPARE_OP(left, right, ==, Equal)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) KIOSK_TRY_COMPARE_OP(left, right, !=, NotEqual)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) KIOSK_TRY_COMPARE_OP(left, right, <, LessThan)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) KIOSK_TRY_COMPARE_OP(left, right, <=, LessThanOrEqual)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) KIOSK_TRY_COMPARE_OP(left, right, >, GreaterThan)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) KIOSK_TRY_COMPARE_OP(left, right, >=, GreaterThanOrEqual)
