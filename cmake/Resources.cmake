# The pictures drawn by tools/artwork (scripts/artwork.sh), compiled in: the rooms and objects as RoomData,
# the logo as BinaryData. Listed alphabetically, the order of the generated lists.
set(QX_ROOM_PICTURES
    obj-acoustic.png obj-amp.png obj-brass.png obj-drumkit.png obj-mic-condenser.png obj-mic-dynamic.png
    obj-mic-pencil.png obj-micxy-condenser.png obj-micxy-dynamic.png obj-micxy-pencil.png obj-strings.png
    obj-vocal.png room-booth-dead.jpg room-booth-live.jpg room-booth-natural.jpg room-stone-dead.jpg
    room-stone-live.jpg room-stone-natural.jpg room-studio-dead.jpg room-studio-live.jpg room-studio-natural.jpg
    room-warehouse-dead.jpg room-warehouse-live.jpg room-warehouse-natural.jpg room-wood-dead.jpg
    room-wood-live.jpg room-wood-natural.jpg)
list(TRANSFORM QX_ROOM_PICTURES PREPEND "${CMAKE_SOURCE_DIR}/resources/")

juce_add_binary_data(qx_room_pictures HEADER_NAME RoomData.h NAMESPACE RoomData SOURCES ${QX_ROOM_PICTURES})
juce_add_binary_data(qx_logo HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES "${CMAKE_SOURCE_DIR}/resources/logo.png")
# The panel's typeface, so its texts measure the same everywhere.
juce_add_binary_data(qx_fonts HEADER_NAME FontData.h NAMESPACE FontData SOURCES
    "${CMAKE_SOURCE_DIR}/resources/fonts/RobotoCondensed-Regular.ttf"
    "${CMAKE_SOURCE_DIR}/resources/fonts/RobotoCondensed-Bold.ttf")
set_target_properties(qx_room_pictures qx_logo qx_fonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(QXRoom PUBLIC qx_room_pictures qx_logo qx_fonts)
