#pragma once
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

// Waits that GoogleTest sees. Qt's QTRY_*, QVERIFY and QCOMPARE only return from the test
// function on failure and record nothing here, so tests wait with these and check the result
// with EXPECT_TRUE or ASSERT_TRUE.
namespace testsupport {

inline constexpr int EventuallyTimeoutMs = 5000;

// Lets events run until condition() holds, at most EventuallyTimeoutMs.
template <typename Condition>
::testing::AssertionResult Eventually(Condition condition)
{
    if (QTest::qWaitFor(condition, EventuallyTimeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still not so after " << EventuallyTimeoutMs << " ms";
}

template <typename T>
std::string Shown(const T& value)
{
    if constexpr (std::is_convertible_v<const T&, QString>)
        return '"' + QString(value).toStdString() + '"';
    else
        return ::testing::PrintToString(value);
}

// Lets events run until value() equals expected, at most EventuallyTimeoutMs; a failure
// shows the value last seen.
template <typename Value, typename Expected>
::testing::AssertionResult EventuallyEqual(Value value, const Expected& expected)
{
    if (QTest::qWaitFor([&] { return value() == expected; }, EventuallyTimeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still " << Shown(value()) << " after " << EventuallyTimeoutMs
                                         << " ms, expected " << Shown(expected);
}

}
