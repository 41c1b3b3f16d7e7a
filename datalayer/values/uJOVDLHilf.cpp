#include "uJOVDLHilf.h"

#include <algorithm>
#include <mutex>
#include <vector>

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

// Every live object has a slot of its own; its generation names the slot (low 32 bits) and how
// often the slot was taken (high 32 bits), so that asking about an object with its generation
// finds the slot directly, and a generation is never handed out twice. Registering and leaving
// take a free slot and give it back: no search and no allocation per object.
struct LiveRegistry
{
    struct Slot
    {
        const TJOVDLLiveObject *Object = nullptr;
        std::uint64_t Generation = 0;
    };
    std::mutex lock;
    std::vector<Slot> places;
    std::vector<std::uint32_t> free; // places without an object
};

LiveRegistry &Registry()
{
    static LiveRegistry *registry = new LiveRegistry; // objects may die during static destruction
    return *registry;
}

std::uint64_t Register(const TJOVDLLiveObject *object)
{
    LiveRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::uint32_t slot = 0;
    if (!r.free.empty()) {
        slot = r.free.back();
        r.free.pop_back();
    } else {
        slot = std::uint32_t(r.places.size());
        r.places.emplace_back();
    }
    LiveRegistry::Slot &s = r.places[slot];
    const std::uint64_t taken = (s.Generation >> 32) + 1;
    s.Object = object;
    s.Generation = taken << 32 | slot;
    return s.Generation;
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
    const auto slot = std::uint32_t(FGeneration);
    std::lock_guard<std::mutex> guard(r.lock);
    r.places[slot].Object = nullptr;
    r.free.push_back(slot);
}

bool IsObjectOfClass(const std::type_info &AClass, const TJOVDLLiveObject *AObject,
                     std::uint64_t AGeneration)
{
    if (!AObject)
        return false;
    LiveRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    bool alive = false;
    if (AGeneration != 0) {
        const auto slot = std::uint32_t(AGeneration);
        alive = slot < r.places.size() && r.places[slot].Object == AObject &&
                r.places[slot].Generation == AGeneration;
    } else {
        // Without a generation the address alone is asked for: a look through all places.
        alive = std::any_of(r.places.begin(), r.places.end(),
                            [&](const LiveRegistry::Slot &s) { return s.Object == AObject; });
    }
    if (!alive)
        return false;
    // Alive, so asking for its dynamic type is safe (under the lock it cannot die meanwhile... as
    // long as its owner does not free it on another thread right now, which the owners never do).
    return typeid(*AObject) == AClass;
}
