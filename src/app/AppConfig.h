#pragma once
// The program's configuration: the text file "Brandolin.cfg" in the working
// directory, read once at start-up and read-only afterwards.
//
// File format: a line that begins with "//" is a comment; any other line is
// split into whitespace-delimited words, the first word is a key and the second
// its value, further words are ignored. Lines with fewer than two words are
// ignored. The first occurrence of a key wins.
//
// The program reads two integer keys, both 0 when absent: "UI.splashscreen"
// (non-zero shows the splash screen) and "UI.confirmClose" (non-zero asks before
// the main frame closes while two or more views are open).

#include <istream>
#include <map>
#include <optional>
#include <string>

class AppConfig {
public:
    /// An empty store (every key absent). Tests and the loader fill it with read().
    AppConfig() = default;

    /// The process-wide configuration. The first call creates it from fileName
    /// (relative to the working directory); later calls return the same object
    /// and ignore fileName. A missing or unreadable file gives an empty store.
    static AppConfig& load(const std::string& fileName = "Brandolin.cfg");

    /// The process-wide configuration, or nullptr before the first load().
    static AppConfig* instance();

    /// Adds the keys of a configuration text (format above) to this store; keys
    /// already present keep their value. Reads until the end of the stream.
    void read(std::istream& in);

    /// Reads the named file into this store. Returns false (store unchanged) when
    /// the file cannot be opened.
    bool readFile(const std::string& fileName);

    /// The value text of key, or nothing when the key is absent.
    std::optional<std::string> value(const std::string& key) const;

    /// The decimal integer at the start of the key's value: leading whitespace
    /// and one sign are accepted, reading stops at the first non-digit, and the
    /// result is 0 when nothing converts or the key is absent. Values beyond the
    /// range of int are clamped to INT_MIN / INT_MAX.
    int intValue(const std::string& key) const;

    /// Sets or replaces the value of key. The program never changes its
    /// configuration after loading; tests use this to switch settings.
    void setValue(const std::string& key, const std::string& value) { m_values[key] = value; }

    /// Number of keys stored.
    size_t size() const { return m_values.size(); }

private:
    std::map<std::string, std::string> m_values;
};
