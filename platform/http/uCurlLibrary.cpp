/*
 * Loads libcurl at run time and hands out its functions as a table of pointers, so a missing
 * library shows up as an EHttpError and does not keep the program from starting. CurlLibrary loads
 * the table on first use and shares it with all later callers; LoadCurlLibrary does the actual
 * work for a given library name.
 */
#include "uCurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The library's run-time name: its interface has kept this name since version 7.16.
constexpr const char *kCurlSoname = "libcurl.so.4";

// Name and reason go in with one arg call, so a percent sequence in the name is not taken for the
// second placeholder.
QString LoadError(const char *ASoname, const QString &AReason)
{
    return QStringLiteral("Die Bibliothek für Anfragen an einen Webserver (%1) kann nicht geladen "
                          "werden: %2")
        .arg(QString::fromLocal8Bit(ASoname), AReason);
}

// F is deduced from the table's field, so the address gets exactly the type declared there. A
// function the library lacks is reported at loading and not by a crash at its first call.
template <typename F> void Bind(void *AHandle, const char *ASoname, F &AFunction, const char *AName)
{
    void *address = dlsym(AHandle, AName);
    if (!address)
        throw EHttpError(
            LoadError(ASoname, QStringLiteral("die Funktion %1 fehlt").arg(QLatin1String(AName))));
    AFunction = reinterpret_cast<F>(address);
}

} // namespace

TCurlLibrary LoadCurlLibrary(const char *ASoname)
{
    // Local binding: the library's names stay out of the program's own.
    void *handle = dlopen(ASoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept; it may
        // be null.
        const char *reason = dlerror();
        throw EHttpError(LoadError(ASoname, reason ? QString::fromLocal8Bit(reason)
                                                   : QStringLiteral("unbekannter Fehler")));
    }
    TCurlLibrary api{};
    try {
        Bind(handle, ASoname, api.global_init, "curl_global_init");
        Bind(handle, ASoname, api.easy_init, "curl_easy_init");
        Bind(handle, ASoname, api.easy_cleanup, "curl_easy_cleanup");
        Bind(handle, ASoname, api.easy_setopt, "curl_easy_setopt");
        Bind(handle, ASoname, api.easy_getinfo, "curl_easy_getinfo");
        Bind(handle, ASoname, api.easy_strerror, "curl_easy_strerror");
        Bind(handle, ASoname, api.multi_init, "curl_multi_init");
        Bind(handle, ASoname, api.multi_cleanup, "curl_multi_cleanup");
        Bind(handle, ASoname, api.multi_add_handle, "curl_multi_add_handle");
        Bind(handle, ASoname, api.multi_remove_handle, "curl_multi_remove_handle");
        Bind(handle, ASoname, api.multi_perform, "curl_multi_perform");
        Bind(handle, ASoname, api.multi_poll, "curl_multi_poll");
        Bind(handle, ASoname, api.multi_wakeup, "curl_multi_wakeup");
        Bind(handle, ASoname, api.multi_info_read, "curl_multi_info_read");
        Bind(handle, ASoname, api.multi_strerror, "curl_multi_strerror");
        Bind(handle, ASoname, api.mime_init, "curl_mime_init");
        Bind(handle, ASoname, api.mime_free, "curl_mime_free");
        Bind(handle, ASoname, api.mime_addpart, "curl_mime_addpart");
        Bind(handle, ASoname, api.mime_name, "curl_mime_name");
        Bind(handle, ASoname, api.mime_data, "curl_mime_data");
        Bind(handle, ASoname, api.mime_type, "curl_mime_type");
        Bind(handle, ASoname, api.mime_encoder, "curl_mime_encoder");
        Bind(handle, ASoname, api.slist_append, "curl_slist_append");
        Bind(handle, ASoname, api.slist_free_all, "curl_slist_free_all");
    } catch (...) {
        // A partly filled table never leaves this function, so nothing can still point into the
        // library when it is closed.
        dlclose(handle);
        throw;
    }
    // The handle stays open: the library is never unloaded while the process lives.
    return api;
}

// The lock lets clients created in several threads at once load the library a single time. After
// that the table is not written again, so callers may use the reference without the lock.
const TCurlLibrary &CurlLibrary()
{
    static std::mutex lock;
    static TCurlLibrary api{};
    static bool loaded = false;
    const std::lock_guard<std::mutex> guard(lock);
    if (!loaded) {
        api = LoadCurlLibrary(kCurlSoname);
        // Has to come before the first easy_init, and runs under the lock because libcurl's global
        // setup is not thread-safe everywhere.
        api.global_init(CURL_GLOBAL_DEFAULT);
        // Set last: if loading throws, the flag stays false and the next client tries again.
        loaded = true;
    }
    return api;
}
