# Fails when a test source uses one of Qt's test macros. The tests run under GoogleTest,
# where QTRY_*, QVERIFY, QCOMPARE and the like only return from the function on failure and
# nothing records it: such a check can never fail. Waits go through QTest::qWaitFor and
# the checks through EXPECT_*/ASSERT_* (see tests/support/Eventually.h).
#
#   cmake -DTESTS_DIR=tests -P NoQtTestMacros.cmake
set(macro "(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*|QFAIL|QSKIP|QEXPECT_FAIL|QFETCH[A-Z_]*|QFINDTESTDATA|QBENCHMARK[A-Z_]*|QTEST[A-Z_]*)")
file(GLOB_RECURSE sources ${TESTS_DIR}/*.cpp ${TESTS_DIR}/*.h)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "(^|[^A-Za-z0-9_])${macro}[ \t]*\\(")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    file(RELATIVE_PATH name ${TESTS_DIR} ${source})
    string(APPEND found "\n  tests/${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Qt test macros in GoogleTest sources; wait with QTest::qWaitFor and check with EXPECT_TRUE/ASSERT_TRUE:${found}")
endif()
