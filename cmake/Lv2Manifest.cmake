# Run after JUCE's helper has written the LV2 bundle's manifest (cmake -Dmanifest=... -P this file).
#
# Hosts read only the manifest before they open the editor, not the ui.ttl it points to, so facts JUCE writes
# elsewhere or not at all go into the manifest itself, one function each. Each changes the manifest once,
# where it has not been changed yet; a manifest of another form stops the build rather than lose a fact.
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "LV2 manifest not found: ${manifest}")
endif()
file(READ "${manifest}" text)

# Replaces what `pattern` (a regular expression, at most one match in a manifest) finds with `replacement`
# (which may name the pattern's groups as \\1...), unless `marker` shows the change made already.
function(change_manifest marker pattern replacement)
    string(FIND "${text}" "${marker}" present)
    if(NOT present EQUAL -1)
        return()
    endif()
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "LV2 manifest has an unexpected form (nothing matches '${pattern}'): ${manifest}")
    endif()
    string(REGEX REPLACE "${pattern}" "${replacement}" changed "${text}")
    set(text "${changed}" PARENT_SCOPE)
endfunction()

# The plug-in is a reverb, so hosts list it under that class rather than as an unclassed plug-in.
function(declare_reverb_class)
    change_manifest("lv2:ReverbPlugin" "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:ReverbPlugin ;")
    set(text "${text}" PARENT_SCOPE)
endfunction()

# The editor has three fixed sizes and no free resizing: with ui:noUserResize, jalv and Ardour give it a window
# of their own size, which then follows the scale button (a resizable window never shrinks). JUCE declares its
# editor as one UI type per platform: X11UI (Linux, BSD), CocoaUI (macOS) or WindowsUI.
function(declare_fixed_size_editor)
    change_manifest("ui:noUserResize" "\ta ui:(X11UI|CocoaUI|WindowsUI) ;"
        "\ta ui:\\1 ;\n\tlv2:optionalFeature ui:noUserResize ;")
    set(text "${text}" PARENT_SCOPE)
endfunction()

# JUCE lists every program as a preset; the plug-in's one program is nameless, which hosts show as a blank item in
# their preset menus. The program stays for the formats that have programs; the bundle lists no nameless preset.
function(drop_nameless_preset)
    string(REGEX REPLACE
        "\n<[^>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"\" ;\n\tstate:state [^\n]*\n"
        "" changed "${text}")
    string(FIND "${changed}" "rdfs:label \"\"" nameless)
    if(NOT nameless EQUAL -1)
        message(FATAL_ERROR "LV2 manifest has an unexpected form (a nameless preset stays): ${manifest}")
    endif()
    set(text "${changed}" PARENT_SCOPE)
endfunction()

declare_reverb_class()
declare_fixed_size_editor()
drop_nameless_preset()
file(WRITE "${manifest}" "${text}")
