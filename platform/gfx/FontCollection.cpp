/*
 * Finds installed fonts through fontconfig and loads them through FreeType as Cairo font faces,
 * shared by one process-wide cache keyed by file and index. The collection builds its sans-serif
 * face first, so add can store the wanted family's face or a substituted copy of sans-serif, and
 * face can fall back to it. Each loaded face carries its own FreeType library, which Cairo
 * releases with the face.
 */
#include "platform/gfx/FontCollection.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <cctype>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include FT_FREETYPE_H

namespace tavi::platform::gfx {

namespace {

// The FreeType library of one loaded face, which lives as long as the face: Cairo's caches may
// hold the face after every collection is gone. Each face has a library of its own, so that
// faces are loaded and released without a lock between them.
struct FreeTypeLibrary {
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
    }
    ~FreeTypeLibrary() {
        if (library) {
            FT_Done_FreeType(library);
        }
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library library = nullptr;
};

// Folds case byte by byte through std::tolower on unsigned char; strings of different lengths
// never compare equal.
bool equalNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

struct FontMatch {
    // The first family name of the font that matched, or the wanted one when it is among them.
    std::string family;
    std::string file;
    int index = 0;
    bool hasWantedFamily = false;
};

// Asks for the family at bold or regular weight and upright slant; both substitution steps must
// run before FcFontMatch to fill in aliases and defaults. Without a match the result is empty, and
// its empty file makes loadFace return null.
FontMatch matchFont(std::string_view family, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    const std::string wanted(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FontMatch match;
    if (!font) {
        return match;
    }
    FcChar8* text = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &text) == FcResultMatch) {
        match.file = reinterpret_cast<const char*>(text);
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &match.index);
    // The first family name is kept unless a later one equals the request ignoring case: names
    // Alpha and Beta give Beta for a request of beta, and Alpha with hasWantedFamily false for a
    // request of gamma.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
        const std::string name = reinterpret_cast<const char*>(text);
        if (i == 0 || equalNoCase(name, family)) {
            match.family = name;
        }
        match.hasWantedFamily = match.hasWantedFamily || equalNoCase(name, family);
    }
    FcPatternDestroy(font);
    return match;
}

// What Cairo releases with a face: the FreeType face and the library's share.
struct LoadedFace {
    FT_Face face = nullptr;
    std::shared_ptr<FreeTypeLibrary> library;
};

// Cairo tells user data apart by the key's address, so this one static object serves as the key.
const cairo_user_data_key_t kLoadedFaceKey{};

// Run by Cairo when the face's last reference goes, or by loadFace when attaching fails; the
// FreeType face is done before the delete drops the library share, so the library outlives its
// face.
void releaseLoadedFace(void* data) {
    auto* loaded = static_cast<LoadedFace*>(data);
    FT_Done_Face(loaded->face);
    delete loaded;
}

// Null when the library fails to start, the name is empty or FreeType cannot open the face. The
// Cairo face does not own the FT_Face, so the attached LoadedFace ties the face and its library to
// the Cairo face's lifetime.
std::shared_ptr<cairo_font_face_t> loadFace(const std::string& file, int index) {
    auto library = std::make_shared<FreeTypeLibrary>();
    FT_Face face = nullptr;
    if (!library->library || file.empty() ||
        FT_New_Face(library->library, file.c_str(), index, &face) != 0) {
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    auto* loaded = new LoadedFace{face, std::move(library)};
    if (cairo_font_face_set_user_data(cairoFace, &kLoadedFaceKey, loaded, releaseLoadedFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseLoadedFace(loaded);
        return nullptr;
    }
    return std::shared_ptr<cairo_font_face_t>(cairoFace, cairo_font_face_destroy);
}

// A font file as it stood when it was read.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Null for an empty name or a file stat cannot reach; a modification time of 5 s and 200 ns
// becomes 5000000200.
std::optional<FileIdentity> identityOf(const std::string& file) {
    struct stat status {};
    if (file.empty() || ::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                        int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// The faces this process has loaded, by file and index, with the file as it stood then.
class LoadedFontFiles {
public:
    // Reuses a cached face only while its file's identity still matches; a changed or vanished
    // file drops the entry and is loaded again. A face whose file cannot be stat'd is returned but
    // not cached, and a failed load caches nothing.
    std::shared_ptr<cairo_font_face_t> face(const std::string& file, int index) {
        const std::optional<FileIdentity> identity = identityOf(file);
        const std::lock_guard lock(mutex);
        const auto key = std::make_pair(file, index);
        const auto found = faces.find(key);
        if (found != faces.end() && identity == found->second.identity) {
            return found->second.face;
        }
        if (found != faces.end()) {
            faces.erase(found);
        }
        auto face = loadFace(file, index);
        if (face && identity) {
            faces.emplace(key, Loaded{*identity, face});
        }
        return face;
    }

private:
    struct Loaded {
        FileIdentity identity;
        std::shared_ptr<cairo_font_face_t> face;
    };

    std::mutex mutex;
    std::map<std::pair<std::string, int>, Loaded> faces;
};

LoadedFontFiles& loadedFontFiles() {
    static LoadedFontFiles files;
    return files;
}

FontFace sansSerifFace() {
    const FontMatch match = matchFont("sans-serif", false);
    auto loaded = loadFontFile(match.file, match.index);
    FontFace face{"sans-serif", match.family, match.file, false, false, std::move(loaded)};
    if (!face.cairoFace) {
        // No font file at all: Cairo's own choice still draws text.
        face.cairoFace = std::shared_ptr<cairo_font_face_t>(
            cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL),
            cairo_font_face_destroy);
    }
    return face;
}

} // namespace

std::shared_ptr<cairo_font_face_t> loadFontFile(const std::string& file, int index) {
    return loadedFontFiles().face(file, index);
}

FontCollection::FontCollection() : sansSerif_(sansSerifFace()) {}

FontCollection::~FontCollection() = default;

// Loads only when the match carries the requested family; otherwise, or when loading fails, a copy
// of sansSerif_ stands in, keeping its family, file and regular face but recording the requested
// bold flag. Every call appends, so a name added twice keeps both entries and face returns the
// first.
bool FontCollection::add(std::string_view name, std::string_view family, bool bold) {
    const FontMatch match = matchFont(family, bold);
    auto cairoFace = match.hasWantedFamily ? loadFontFile(match.file, match.index) : nullptr;
    if (cairoFace) {
        faces_.push_back({std::string(name), match.family, match.file, bold, false, cairoFace});
        return true;
    }
    FontFace standIn = sansSerif_;
    standIn.name = name;
    standIn.bold = bold;
    standIn.substituted = true;
    faces_.push_back(std::move(standIn));
    return false;
}

// Linear search in insertion order; a reference into faces_ may be invalidated by a later add that
// reallocates the vector.
const FontFace& FontCollection::face(std::string_view name) const {
    const auto found = std::find_if(faces_.begin(), faces_.end(), [&](const FontFace& face) {
        return equalNoCase(face.name, name);
    });
    return found == faces_.end() ? sansSerif_ : *found;
}

} // namespace tavi::platform::gfx
