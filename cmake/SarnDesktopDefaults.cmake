# Run by `cmake --install` (resources/CMakeLists.txt). With SARN_EDITOR_DEFAULT on (the editor's
# component) it makes the editor the default application of the .sarn type in the prefix's
# mimeapps.list, where the desktop looks for the defaults of what is
# installed beside it, keeping every other line of a list that is there already; the previewer
# stays one of the applications offered for the type. Installed straight into a prefix (not
# staged with DESTDIR for a package, whose own triggers do it), the desktop's caches of that
# prefix are brought up to date as well.
set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${SARN_INSTALL_DATADIR}/applications")
set(list "${applications}/mimeapps.list")
set(header "[Default Applications]")
set(default "application/x-sarn=kelm.sarn.viewer.desktop;")

if(NOT SARN_EDITOR_DEFAULT)
    # Nothing to choose.
elseif(NOT EXISTS "${list}")
    file(WRITE "${list}" "${header}\n${default}\n")
else()
    file(READ "${list}" text)
    string(FIND "${text}" "${header}" start)
    if(start EQUAL -1)
        if(NOT text STREQUAL "" AND NOT text MATCHES "\n$")
            string(APPEND text "\n")
        endif()
        file(WRITE "${list}" "${text}${header}\n${default}\n")
    else()
        # The group runs from its header to the next one; the type's earlier default there goes.
        string(LENGTH "${header}" headerLength)
        math(EXPR groupStart "${start} + ${headerLength}")
        string(SUBSTRING "${text}" 0 ${groupStart} before)
        string(SUBSTRING "${text}" ${groupStart} -1 rest)
        string(FIND "${rest}" "\n[" next)
        if(next EQUAL -1)
            set(group "${rest}")
            set(after "")
        else()
            string(SUBSTRING "${rest}" 0 ${next} group)
            string(SUBSTRING "${rest}" ${next} -1 after)
        endif()
        string(REGEX REPLACE "\napplication/x-sarn=[^\n]*" "" group "${group}")
        file(WRITE "${list}" "${before}\n${default}${group}${after}")
    endif()
endif()

if("$ENV{DESTDIR}" STREQUAL "")
    set(data "${CMAKE_INSTALL_PREFIX}/${SARN_INSTALL_DATADIR}")
    find_program(SARN_UPDATE_MIME update-mime-database)
    find_program(SARN_UPDATE_DESKTOP update-desktop-database)
    find_program(SARN_UPDATE_ICONS gtk-update-icon-cache)
    if(SARN_UPDATE_MIME AND EXISTS "${data}/mime/packages")
        execute_process(COMMAND "${SARN_UPDATE_MIME}" "${data}/mime")
    endif()
    if(SARN_UPDATE_DESKTOP)
        execute_process(COMMAND "${SARN_UPDATE_DESKTOP}" -q "${applications}")
    endif()
    if(SARN_UPDATE_ICONS AND EXISTS "${data}/icons/hicolor/index.theme")
        execute_process(COMMAND "${SARN_UPDATE_ICONS}" -q -t "${data}/icons/hicolor")
    endif()
endif()
