// The typed store of every setting, and the registry that names settings by numeric id.
//
// CSettingStore maps a key such as "set.maxinterval" to a value of one of four kinds (int,
// unsigned, double, text), in ascending byte order of the keys. Values enter wholesale through
// the add operations (defaults, the settings file, the GUI state at quit), which set kind, current
// and initial value; the set operations change only the current value of a key that exists.
//
// The rest of the program reads and writes settings by id (1001 to 1053) through getsetint /
// putsetint and friends over the process-wide settingstore and settingids. An id that was never
// registered reads as 0, 0.0 or "" and ignores writes. Reading a record through an operation of
// another kind gives that same empty value, never a reinterpretation of the stored one.
//
// GUI thread only (and the crash handler's final save); nothing here is locked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

enum { SETTING_INT = 0, SETTING_UINT = 1, SETTING_DOUBLE = 2, SETTING_TEXT = 3 };

struct sSettingValue {
    int kind = SETTING_INT;
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0.0;
    std::string s;
    // The value last added; kept for completeness, read by nothing.
    int32_t initi = 0;
    uint32_t initu = 0;
    double initd = 0.0;
    std::string inits;
};

class CSettingStore
{
  public:
    void addint(const std::string &key, int32_t v);
    void adduint(const std::string &key, uint32_t v);
    void adddbl(const std::string &key, double v);
    void addstr(const std::string &key, const std::string &v);

    void setint(const std::string &key, int32_t v);
    void setdbl(const std::string &key, double v);
    void setstr(const std::string &key, const std::string &v);

    int32_t getint(const std::string &key) const;
    double getdbl(const std::string &key) const;
    std::string getstr(const std::string &key) const;

    // The record of a key, or null.
    const sSettingValue *find(const std::string &key) const;
    const std::map<std::string, sSettingValue> &records() const { return values_; }
    void clear() { values_.clear(); }

  private:
    std::map<std::string, sSettingValue> values_;
};

void freesettingstrings(CSettingStore &store);
// "Settings:" and then one "key value" line per record, in key order.
void dumpsettings(const CSettingStore &store, FILE *out);

extern CSettingStore settingstore;
extern std::map<int, std::string> settingids;

void regsetint(int id, const std::string &key, int32_t def);
void regsetdbl(int id, const std::string &key, double def);
void regsetstr(int id, const std::string &key, const std::string &def);
int32_t getsetint(int id);
void putsetint(int id, int32_t v);
double getsetdbl(int id);
void putsetdbl(int id, double v);
std::string getsetstr(int id);
void putsetstr(int id, const std::string &v);
// True when some id is registered with this key.
bool isregisteredkey(const std::string &key);
// The registered ids and their keys, to standard error.
void dumpsetids();
