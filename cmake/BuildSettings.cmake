# Settings chosen when the app is built, handed to the code through a generated header.

set(SARN_UPDATE_FEED_URL "" CACHE STRING
    "Address of the software-update feed (https); empty builds an app that never checks")
set(SARN_AUTH_PUBLISHABLE_KEY "" CACHE STRING
    "Publishable key of the hosted authentication service (public by design; never a secret key); empty by default: no key is built in")
set(SARN_SERVICE_URL "" CACHE STRING
    "Root of the hosted web API (https; http only on 127.0.0.1); empty builds a local-only app")
set(SARN_AUTH_URL "" CACHE STRING
    "Root of the hosted sign-in service; empty: the web API's root")
set(SARN_SITE_URL "" CACHE STRING
    "The product web site, whose terms-of-use and privacy-policy pages the account sheet links")
set(SARN_CLAUDE_URL "https://claude.ai/" CACHE STRING
    "The Claude assistant's site, whose connector settings the create page's MCP flow opens with the product's MCP endpoint (SARN_SITE_URL + api/mcp); empty: no connector")
set(SARN_DESKTOP_KEY "" CACHE STRING
    "The gallery's desktop key: a public client identifier, never a secret; empty in tests")
set(SARN_MAKER_SITE_URL "" CACHE STRING
    "The maker's site, linked from the About window's credits (https); empty: no link")
set(SARN_FOLLOW_US_URL "" CACHE STRING
    "The product's social page, the home footer's \"Follow us\" (https); empty: offered disabled")
set(SARN_MAKER_INSTAGRAM_URL "" CACHE STRING
    "The maker's Instagram page in the creator-links menu (https); empty: offered disabled")
set(SARN_MAKER_LINKEDIN_URL "" CACHE STRING
    "The maker's LinkedIn page in the creator-links menu (https); empty: offered disabled")
set(SARN_MAKER_EMAIL "" CACHE STRING
    "The maker's e-mail address, for the creator-links menu's Email; empty: offered disabled")
set(SARN_MAKER_EMAIL_SUBJECT "" CACHE STRING
    "The subject of that e-mail; empty: none")
set(SARN_BUILD_VERSION "1" CACHE STRING
    "Build number of the app, compared with the update feed's versions as dotted numbers")

# Values become C string literals: escape what would end or break them.
function(sarn_c_string_literal out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

sarn_c_string_literal(SARN_UPDATE_FEED_URL_LITERAL "${SARN_UPDATE_FEED_URL}")
sarn_c_string_literal(SARN_AUTH_PUBLISHABLE_KEY_LITERAL "${SARN_AUTH_PUBLISHABLE_KEY}")
sarn_c_string_literal(SARN_SERVICE_URL_LITERAL "${SARN_SERVICE_URL}")
sarn_c_string_literal(SARN_AUTH_URL_LITERAL "${SARN_AUTH_URL}")
sarn_c_string_literal(SARN_SITE_URL_LITERAL "${SARN_SITE_URL}")
sarn_c_string_literal(SARN_CLAUDE_URL_LITERAL "${SARN_CLAUDE_URL}")
sarn_c_string_literal(SARN_DESKTOP_KEY_LITERAL "${SARN_DESKTOP_KEY}")
sarn_c_string_literal(SARN_MAKER_SITE_URL_LITERAL "${SARN_MAKER_SITE_URL}")
sarn_c_string_literal(SARN_FOLLOW_US_URL_LITERAL "${SARN_FOLLOW_US_URL}")
sarn_c_string_literal(SARN_MAKER_INSTAGRAM_URL_LITERAL "${SARN_MAKER_INSTAGRAM_URL}")
sarn_c_string_literal(SARN_MAKER_LINKEDIN_URL_LITERAL "${SARN_MAKER_LINKEDIN_URL}")
sarn_c_string_literal(SARN_MAKER_EMAIL_LITERAL "${SARN_MAKER_EMAIL}")
sarn_c_string_literal(SARN_MAKER_EMAIL_SUBJECT_LITERAL "${SARN_MAKER_EMAIL_SUBJECT}")
sarn_c_string_literal(SARN_VERSION_LITERAL "${PROJECT_VERSION}")
sarn_c_string_literal(SARN_BUILD_VERSION_LITERAL "${SARN_BUILD_VERSION}")

configure_file("${CMAKE_CURRENT_LIST_DIR}/buildsettings.h.in"
    "${PROJECT_BINARY_DIR}/generated/buildsettings/buildsettings.h" @ONLY)

# Link this to reach <buildsettings.h>.
add_library(sarn_buildsettings INTERFACE)
target_include_directories(sarn_buildsettings INTERFACE "${PROJECT_BINARY_DIR}/generated/buildsettings")
