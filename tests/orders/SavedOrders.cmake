# Saved orders and order entry: the logic on its own, then the windows driven in the creator.
kor_add_test(savedorders_logic_tests SOURCES SavedOrdersTest.cpp LIBS korsavedorders kordbfixture)
kor_add_test(savedorders_tests SOURCES SavedOrderWindowsTest.cpp OrderEntryWindowTest.cpp OrdersFixture.cpp OrdersFixture.h
  LIBS korcreator korsavedordersui kordbfixture)
