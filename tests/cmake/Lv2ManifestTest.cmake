# cmake/Lv2Manifest.cmake over sample manifests in the form JUCE's LV2 helper writes them: one per platform's
# UI type, one already patched, presets with and without a name, and forms it must refuse.
# Run as: cmake -Dscript=<cmake/Lv2Manifest.cmake> -Dwork=<scratch folder> -P this file.
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
set(failures 0 CACHE INTERNAL "")

# JUCE's preset entry for a program of the given name.
function(preset out name)
    set(${out} "<urn:quarrow-audio:qx-room:preset1>
\ta pset:Preset ;
\tlv2:appliesTo <urn:quarrow-audio:qx-room> ;
\trdfs:label \"${name}\" ;
\tstate:state [ <urn:quarrow-audio:qx-room:Program> \"0\"^^xsd:int ; ] .
" PARENT_SCOPE)
endfunction()
preset(nameless "")
preset(named "Big Room")

# A manifest as JUCE writes it, with the given plug-in class line, UI type line and presets.
function(juce_manifest out plugin_line ui_line presets)
    set(${out} "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .
@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .

<urn:quarrow-audio:qx-room>
${plugin_line}
\tlv2:binary <libQX%20Room.so> ;
\trdfs:seeAlso <dsp.ttl> .

<urn:quarrow-audio:qx-room:UI>
${ui_line}
\tlv2:binary <libQX%20Room.so> ;
\trdfs:seeAlso <ui.ttl> .
${presets}
" PARENT_SCOPE)
endfunction()

function(fail message)
    message(SEND_ERROR "${message}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} CACHE INTERNAL "")
endfunction()

# The script over a manifest with the given lines and presets: afterwards it holds the expected lines and presets,
# and a second run changes nothing; or, with plugin_out "stops", the script fails and leaves the file as it was.
function(check_presets name plugin_in ui_in presets_in plugin_out ui_out presets_out)
    juce_manifest(given "${plugin_in}" "${ui_in}" "${presets_in}")
    string(MAKE_C_IDENTIFIER "${name}" file_name)
    set(manifest "${work}/${file_name}.ttl")
    file(WRITE "${manifest}" "${given}")
    foreach(run 1 2)
        execute_process(COMMAND "${CMAKE_COMMAND}" "-Dmanifest=${manifest}" -P "${script}"
            RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
        file(READ "${manifest}" got)
        if(plugin_out STREQUAL "stops")
            if(result EQUAL 0 OR NOT got STREQUAL given OR NOT error MATCHES "unexpected form")
                fail("${name}: the script should stop and leave the file alone (exit ${result})")
            endif()
            return()
        endif()
        juce_manifest(expected "${plugin_out}" "${ui_out}" "${presets_out}")
        if(NOT result EQUAL 0 OR NOT got STREQUAL expected)
            fail("${name}, run ${run}: exit ${result} ${error}\n--- got:\n${got}--- expected:\n${expected}")
        endif()
    endforeach()
endfunction()

# JUCE's usual manifest: the one nameless program's preset goes.
function(check name plugin_in ui_in plugin_out ui_out)
    check_presets("${name}" "${plugin_in}" "${ui_in}" "\n${nameless}" "${plugin_out}" "${ui_out}" "")
endfunction()

set(plain "\ta lv2:Plugin ;")
set(reverb "\ta lv2:Plugin , lv2:ReverbPlugin ;")
set(fixed "\n\tlv2:optionalFeature ui:noUserResize ;")
#     case                        plug-in line given             UI line given            expected plug-in, UI line
check("X11UI"                     "${plain}"                     "\ta ui:X11UI ;"         "${reverb}" "\ta ui:X11UI ;${fixed}")
check("CocoaUI"                   "${plain}"                     "\ta ui:CocoaUI ;"       "${reverb}" "\ta ui:CocoaUI ;${fixed}")
check("WindowsUI"                 "${plain}"                     "\ta ui:WindowsUI ;"     "${reverb}" "\ta ui:WindowsUI ;${fixed}")
check("already patched"           "${reverb}"                    "\ta ui:X11UI ;${fixed}" "${reverb}" "\ta ui:X11UI ;${fixed}")
check("unknown UI type"           "${plain}"                     "\ta ui:GtkUI ;"         "stops" "")
check("UI without a type"         "${plain}"                     "\tui:binary <x.so> ;"   "stops" "")
check("plug-in of another form"   "\ta lv2:Plugin, lv2:Delay ;"  "\ta ui:X11UI ;"         "stops" "")
check_presets("a named preset stays"     "${plain}" "\ta ui:X11UI ;" "\n${named}" "${reverb}" "\ta ui:X11UI ;${fixed}" "\n${named}")
check_presets("no presets"               "${plain}" "\ta ui:X11UI ;" "" "${reverb}" "\ta ui:X11UI ;${fixed}" "")
string(REPLACE "\tlv2:appliesTo" "\tlv2:appliesTo <x> ;\n\tlv2:appliesTo" odd "${nameless}")
check_presets("nameless preset of another form" "${plain}" "\ta ui:X11UI ;" "\n${odd}" "stops" "" "")

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} manifest case(s) failed")
endif()
message(STATUS "every manifest case as expected")
