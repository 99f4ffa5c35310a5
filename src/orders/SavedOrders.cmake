# Saved orders and order entry by code or ID number.
# korsavedorders: saving, listing, loading and deleting saved orders, and the entry rules (no
#   windows; tested on their own).
# korsavedordersui: the save, retrieve and entry windows, reached from the sales order creator.
add_library(korsavedorders STATIC
  SavedOrders.cpp SavedOrders.h
  OrderEntry.cpp OrderEntry.h
)
target_include_directories(korsavedorders PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korsavedorders PUBLIC korcurrentorder kordata Qt6::Gui)

add_library(korsavedordersui STATIC
  OrderCreatorLink.h
  frmSaveOrder.cpp frmSaveOrder.h
  frmRetrieveOrder.cpp frmRetrieveOrder.h
  frmOrderBy.cpp frmOrderBy.h
)
target_include_directories(korsavedordersui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korsavedordersui PUBLIC korsavedorders korordersui kortable korlauncher korgui Qt6::Widgets)
