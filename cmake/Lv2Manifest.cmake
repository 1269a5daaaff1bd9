# Run after JUCE's helper has written the LV2 bundle's manifest (cmake -Dmanifest=... -P this file).
#
# Hosts read only the manifest before they open the editor, not the ui.ttl it points to, so two facts
# JUCE writes elsewhere or not at all go into the manifest itself:
# - the editor has three fixed sizes and no free resizing: with ui:noUserResize, jalv and Ardour give it a
#   window of their own size, which then follows the scale button (a resizable window never shrinks);
# - the plug-in is a reverb, so hosts list it under that class rather than as an unclassed plug-in.
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "LV2 manifest not found: ${manifest}")
endif()
file(READ "${manifest}" text)
string(FIND "${text}" "ui:noUserResize" done)
if(NOT done EQUAL -1)
    return()
endif()

set(plugin_type "\ta lv2:Plugin ;")
set(ui_type "\ta ui:X11UI ;")
string(FIND "${text}" "${plugin_type}" plugin_at)
string(FIND "${text}" "${ui_type}" ui_at)
if(plugin_at EQUAL -1 OR ui_at EQUAL -1)
    message(FATAL_ERROR "LV2 manifest has an unexpected form; the editor would stay resizable: ${manifest}")
endif()

string(REPLACE "${plugin_type}" "\ta lv2:Plugin , lv2:ReverbPlugin ;" text "${text}")
string(REPLACE "${ui_type}" "${ui_type}\n\tlv2:optionalFeature ui:noUserResize ;" text "${text}")
file(WRITE "${manifest}" "${text}")
