#pragma once
#include "plugin/Processor.h"
#include "shared/editor/Editor.h"

#include <memory>

// The Room's parameter panel: the family panel with the Room's layout, meter and enable rule.
std::unique_ptr<qx::Editor> makeRoomPanel(RoomProcessor& processor);
