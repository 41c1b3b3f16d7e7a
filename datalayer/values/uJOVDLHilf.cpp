#include "uJOVDLHilf.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

QString LowerAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

// Text and pattern from positions i and j (0-based) on; the pattern has no runs of '*'.
bool MatchFrom(const QString &text, int i, const QString &pattern, int j)
{
    const int n = text.size();
    const int m = pattern.size();
    while (i < n && j < m) {
        const QChar c = pattern[j];
        if (c == QLatin1Char('*')) {
            ++j;
            if (j >= m)
                return true; // a trailing '*' takes the rest (at least one character is left here)
            const QChar next = pattern[j];
            for (int k = i; k < n; ++k)
                if (text[k] == next && MatchFrom(text, k, pattern, j))
                    return true;
            return false;
        }
        if (c == QLatin1Char('?') || c == text[i]) {
            ++i;
            ++j;
            continue;
        }
        return false;
    }
    return i == n && j == m;
}

struct LiveRegistry
{
    std::mutex lock;
    std::unordered_map<const TJOVDLLiveObject *, std::uint64_t> live;
    std::atomic<std::uint64_t> nextGeneration{1};
};

LiveRegistry &Registry()
{
    static LiveRegistry *registry = new LiveRegistry; // objects may die during static destruction
    return *registry;
}

std::uint64_t Register(const TJOVDLLiveObject *object)
{
    LiveRegistry &r = Registry();
    const std::uint64_t generation = r.nextGeneration++;
    std::lock_guard<std::mutex> guard(r.lock);
    r.live[object] = generation;
    return generation;
}

} // namespace

bool WildcardMatch(const QString &AText, const QString &APattern, bool ACaseSensitive)
{
    QString text = ACaseSensitive ? AText : LowerAscii(AText);
    QString pattern = ACaseSensitive ? APattern : LowerAscii(APattern);
    QString reduced;
    reduced.reserve(pattern.size());
    for (int k = 0; k < pattern.size(); ++k)
        if (!(pattern[k] == QLatin1Char('*') && !reduced.isEmpty() &&
              reduced.back() == QLatin1Char('*')))
            reduced += pattern[k];
    return MatchFrom(text, 0, reduced, 0);
}

TJOVDLLiveObject::TJOVDLLiveObject() : FGeneration(Register(this)) {}

TJOVDLLiveObject::TJOVDLLiveObject(const TJOVDLLiveObject &other)
    : TObject(other), FGeneration(Register(this))
{}

TJOVDLLiveObject::~TJOVDLLiveObject()
{
    LiveRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.live.erase(this);
}

bool IsObjectOfClass(const std::type_info &AClass, const TJOVDLLiveObject *AObject,
                     std::uint64_t AGeneration)
{
    if (!AObject)
        return false;
    LiveRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.live.find(AObject);
    if (it == r.live.end() || (AGeneration != 0 && it->second != AGeneration))
        return false;
    // Alive, so asking for its dynamic type is safe (under the lock it cannot die meanwhile... as
    // long as its owner does not free it on another thread right now, which the owners never do).
    return typeid(*AObject) == AClass;
}
