#pragma once

// The HTTP transfer library (libcurl), loaded the first time a client is made rather than with
// the program: it brings some twenty libraries of its own (TLS, LDAP, SSH, Kerberos, ...) that a
// start without a web catalogue never needs. The functions the client calls are reached through
// one table; a library that cannot be loaded or lacks one of them gives EHttpError with a German
// text that names the library and the reason, at the first use, instead of a program that does
// not start.
//
// Thread contract: CurlLibrary() may be called from any thread; the library is loaded once and
// stays loaded for the life of the process.

#include "claHttpClient.h"

#include <curl/curl.h>

struct TCurlLibrary
{
    CURLcode (*global_init)(long);
    CURL *(*easy_init)();
    void (*easy_cleanup)(CURL *);
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...);
    const char *(*easy_strerror)(CURLcode);
    CURLM *(*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM *);
    CURLMcode (*multi_add_handle)(CURLM *, CURL *);
    CURLMcode (*multi_remove_handle)(CURLM *, CURL *);
    CURLMcode (*multi_perform)(CURLM *, int *);
    CURLMcode (*multi_poll)(CURLM *, struct curl_waitfd[], unsigned int, int, int *);
    CURLMcode (*multi_wakeup)(CURLM *);
    CURLMsg *(*multi_info_read)(CURLM *, int *);
    const char *(*multi_strerror)(CURLMcode);
    curl_mime *(*mime_init)(CURL *);
    void (*mime_free)(curl_mime *);
    curl_mimepart *(*mime_addpart)(curl_mime *);
    CURLcode (*mime_name)(curl_mimepart *, const char *);
    CURLcode (*mime_data)(curl_mimepart *, const char *, size_t);
    CURLcode (*mime_type)(curl_mimepart *, const char *);
    CURLcode (*mime_encoder)(curl_mimepart *, const char *);
    curl_slist *(*slist_append)(curl_slist *, const char *);
    void (*slist_free_all)(curl_slist *);
};

// The program's table, loaded (and the library's global state set up) at the first call.
// Throws EHttpError when the library or one of its functions is missing; a later call tries again.
const TCurlLibrary &CurlLibrary();

// Loads a table from the library file ASoname (a name the dynamic loader searches for, or a path);
// each call loads the file anew. Throws EHttpError as above.
TCurlLibrary LoadCurlLibrary(const char *ASoname);
