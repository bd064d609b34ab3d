# Build settings: values shared with the maker's service and the about texts. They live here and in
# the generated header only; no source file spells them out.
set(KESTREL_AES_KEY "QvTnRmKzWpLsHdYe" CACHE STRING "AES-128 key text: 16 ASCII letters")
set(KESTREL_AES_IV "JcXbNfGuAoViEtRw" CACHE STRING "AES-128 initialisation-vector text: 16 ASCII letters")
set(KESTREL_SIGN_PREFIX "kestrel" CACHE STRING "Request signature prefix: 7 lowercase ASCII letters")
set(KESTREL_SERVICE_HOST "api.tarnwick.com" CACHE STRING "Host name of the maker's web service")
set(KESTREL_PRIVACY_URL_EN "https://www.tarnwick.com/kestrel/privacy-en.html" CACHE STRING
    "Privacy page, English")
set(KESTREL_PRIVACY_URL_ZH "https://www.tarnwick.com/kestrel/privacy-zh.html" CACHE STRING
    "Privacy page, Chinese")
set(KESTREL_PRODUCT_URL "https://www.tarnwick.com/kestrel/" CACHE STRING "Product web page")
set(KESTREL_ABOUT_TAGLINE "Live TV from your own playlists" CACHE STRING "About dialog tagline, without the closing full stop")
set(KESTREL_ABOUT_ADDRESS "www.tarnwick.com" CACHE STRING "About dialog web address, without the closing full stop")
set(KESTREL_VERSION "1.30.1+1301" CACHE STRING "Product version text; the build number follows the '+'")
set(KESTREL_RELEASE_DATE "2026-12-16" CACHE STRING
    "Release date of KESTREL_VERSION (YYYY-MM-DD), for the AppStream metainfo, the changelog and the manual pages")
set(KESTREL_MAINTAINER "Tarnwick <kestrel@tarnwick.example>" CACHE STRING
    "Maintainer of the Debian package, who signs its changelog: \"Name <address>\"")

function(kestrel_require_form name regex description)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} is \"${${name}}\" but must be ${description}.")
  endif()
endfunction()

kestrel_require_form(KESTREL_AES_KEY "^[A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z]$"
                     "exactly 16 ASCII letters")
kestrel_require_form(KESTREL_AES_IV "^[A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z]$"
                     "exactly 16 ASCII letters")
if(KESTREL_AES_KEY STREQUAL KESTREL_AES_IV)
  message(FATAL_ERROR "KESTREL_AES_KEY and KESTREL_AES_IV must differ.")
endif()
kestrel_require_form(KESTREL_SIGN_PREFIX "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z]$"
                     "exactly 7 lowercase ASCII letters")
kestrel_require_form(KESTREL_SERVICE_HOST "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"
                     "a host name (letters, digits, dots and hyphens)")
foreach(url KESTREL_PRIVACY_URL_EN KESTREL_PRIVACY_URL_ZH KESTREL_PRODUCT_URL)
  kestrel_require_form(${url} "^https?://[^ \"\\\\]+$" "an http(s) address without spaces or quotes")
endforeach()
foreach(text KESTREL_ABOUT_TAGLINE KESTREL_ABOUT_ADDRESS)
  kestrel_require_form(${text} "^[^\"\\\\]+$" "a non-empty text without double quotes or backslashes")
endforeach()
kestrel_require_form(KESTREL_VERSION "^[0-9]+\\.[0-9]+\\.[0-9]+(\\+[0-9A-Za-z.]*)?$"
                     "a version such as 1.30.1+1301")
kestrel_require_form(KESTREL_RELEASE_DATE "^20[0-9][0-9]-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$"
                     "a date such as 2026-12-16")
kestrel_require_form(KESTREL_MAINTAINER "^[^<>,\"\\\\]*[^<>,\"\\\\ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$"
                     "a name and a mail address, such as Tarnwick <kestrel@tarnwick.example>")
string(SUBSTRING "${KESTREL_RELEASE_DATE}" 0 4 KESTREL_RELEASE_YEAR)  # the copyright notices' year

# Not settings: the company and product names of the version information (they name the store's
# folder) and the desktop's name for the app (desktop entry, metainfo, icon, window).
set(KESTREL_COMPANY_NAME "com.tarnwick")
set(KESTREL_PRODUCT_NAME "kestrel")
set(KESTREL_APP_ID "${KESTREL_COMPANY_NAME}.${KESTREL_PRODUCT_NAME}")
# What the app is, in one line: the package's summary and the NAME line of its manual page.
set(KESTREL_SUMMARY "IPTV player: live TV from your own playlists")

set(KESTREL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in"
               "${KESTREL_GENERATED_DIR}/kestrel/build_settings.h" @ONLY)
