# Run after JUCE's helper has written the LV2 bundle's manifest (cmake -Dmanifest=... -P this file).
#
# Hosts read only the manifest before they open the editor, not the ui.ttl it points to, so two facts
# JUCE writes elsewhere or not at all go into the manifest itself:
# - the editor has three fixed sizes and no free resizing: with ui:noUserResize, jalv and Ardour give it a
#   window of their own size, which then follows the scale button (a resizable window never shrinks);
# - the plug-in is a reverb, so hosts list it under that class rather than as an unclassed plug-in.
# Each is added once, where it is missing; a manifest of another form stops the build rather than lose them.
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "LV2 manifest not found: ${manifest}")
endif()
file(READ "${manifest}" text)

function(add_to_manifest marker anchor addition)
    string(FIND "${text}" "${marker}" present)
    if(NOT present EQUAL -1)
        return()
    endif()
    string(FIND "${text}" "${anchor}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "LV2 manifest has an unexpected form (no '${anchor}'): ${manifest}")
    endif()
    string(REPLACE "${anchor}" "${addition}" text "${text}")
    set(text "${text}" PARENT_SCOPE)
endfunction()

# JUCE lists every program as a preset; the plug-in's one program is nameless, which hosts show as a blank item in
# their preset menus. The program stays for the formats that have programs; the bundle lists no nameless preset.
string(REGEX REPLACE "\n<[^>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"\" ;\n\tstate:state [^\n]*\n"
    "" text "${text}")
string(FIND "${text}" "rdfs:label \"\"" nameless)
if(NOT nameless EQUAL -1)
    message(FATAL_ERROR "LV2 manifest has an unexpected form (a nameless preset stays): ${manifest}")
endif()

add_to_manifest("lv2:ReverbPlugin" "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:ReverbPlugin ;")
add_to_manifest("ui:noUserResize" "\ta ui:X11UI ;" "\ta ui:X11UI ;\n\tlv2:optionalFeature ui:noUserResize ;")
file(WRITE "${manifest}" "${text}")
