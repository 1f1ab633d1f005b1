/*
 * Raises SIGTERM, SIGHUP and SIGINT in turn and checks that SessionEnd reports each as one
 * EndRequested and restores the former handler.
 */
#include "app/SessionEnd.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

TEST(SessionEnd, EndSignalsArriveOnTheEventLoopAndTheirEarlierHandlingComesBack)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        struct sigaction before {};
        ASSERT_EQ(sigaction(signal, nullptr, &before), 0);
        {
            // The inner block destroys it before the handler is read again.
            SessionEnd sessionEnd;
            QSignalSpy ended(&sessionEnd, &SessionEnd::EndRequested);
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_TRUE(ended.wait(5000));
            EXPECT_EQ(ended.count(), 1);
        }
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, before.sa_handler);
    }
}
