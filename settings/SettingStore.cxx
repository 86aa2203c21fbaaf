#include "settings/SettingStore.h"

#include "common/helpers.h"

CSettingStore settingstore;
std::map<int, std::string> settingids;

void CSettingStore::addint(const std::string &key, int32_t v)
{
    sSettingValue r;
    r.kind = SETTING_INT;
    r.i = r.initi = v;
    values_[key] = std::move(r);
}

void CSettingStore::adduint(const std::string &key, uint32_t v)
{
    sSettingValue r;
    r.kind = SETTING_UINT;
    r.u = r.initu = v;
    values_[key] = std::move(r);
}

void CSettingStore::adddbl(const std::string &key, double v)
{
    sSettingValue r;
    r.kind = SETTING_DOUBLE;
    r.d = r.initd = v;
    values_[key] = std::move(r);
}

void CSettingStore::addstr(const std::string &key, const std::string &v)
{
    sSettingValue r;
    r.kind = SETTING_TEXT;
    r.s = r.inits = v;
    values_[key] = std::move(r);
}

// A set over a record of another kind changes nothing: the value would be meaningless in it.
void CSettingStore::setint(const std::string &key, int32_t v)
{
    auto it = values_.find(key);
    if (it == values_.end())
        addint(key, v);
    else if (it->second.kind == SETTING_INT)
        it->second.i = v;
}

void CSettingStore::setdbl(const std::string &key, double v)
{
    auto it = values_.find(key);
    if (it == values_.end())
        adddbl(key, v);
    else if (it->second.kind == SETTING_DOUBLE)
        it->second.d = v;
}

void CSettingStore::setstr(const std::string &key, const std::string &v)
{
    auto it = values_.find(key);
    if (it == values_.end())
        addstr(key, v);
    else if (it->second.kind == SETTING_TEXT)
        it->second.s = v;
}

const sSettingValue *CSettingStore::find(const std::string &key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t CSettingStore::getint(const std::string &key) const
{
    const sSettingValue *r = find(key);
    return r && r->kind == SETTING_INT ? r->i : 0;
}

double CSettingStore::getdbl(const std::string &key) const
{
    const sSettingValue *r = find(key);
    return r && r->kind == SETTING_DOUBLE ? r->d : 0.0;
}

std::string CSettingStore::getstr(const std::string &key) const
{
    const sSettingValue *r = find(key);
    return r && r->kind == SETTING_TEXT ? r->s : std::string();
}

void freesettingstrings(CSettingStore &store)
{
    store.clear();
}

void dumpsettings(const CSettingStore &store, FILE *out)
{
    std::fputs("Settings:\n", out);
    for (const auto &kv : store.records()) {
        const sSettingValue &r = kv.second;
        std::string v = r.kind == SETTING_INT      ? inttostr(r.i)
                        : r.kind == SETTING_UINT   ? uinttostr(r.u)
                        : r.kind == SETTING_DOUBLE ? doubletostr(r.d)
                                                   : r.s;
        std::fprintf(out, "%s %s\n", kv.first.c_str(), v.c_str());
    }
}

namespace
{

const std::string *keyof(int id)
{
    auto it = settingids.find(id);
    return it == settingids.end() ? nullptr : &it->second;
}

// Registers id under key unless it has a key already; gives the key the id stands for.
const std::string &registerid(int id, const std::string &key)
{
    return settingids.emplace(id, key).first->second;
}

} // namespace

void regsetint(int id, const std::string &key, int32_t def)
{
    registerid(id, key);
    settingstore.addint(key, def);
}

void regsetdbl(int id, const std::string &key, double def)
{
    registerid(id, key);
    settingstore.adddbl(key, def);
}

void regsetstr(int id, const std::string &key, const std::string &def)
{
    registerid(id, key);
    settingstore.addstr(key, def);
}

int32_t getsetint(int id)
{
    const std::string *key = keyof(id);
    return key ? settingstore.getint(*key) : 0;
}

void putsetint(int id, int32_t v)
{
    if (const std::string *key = keyof(id)) settingstore.setint(*key, v);
}

double getsetdbl(int id)
{
    const std::string *key = keyof(id);
    return key ? settingstore.getdbl(*key) : 0.0;
}

void putsetdbl(int id, double v)
{
    if (const std::string *key = keyof(id)) settingstore.setdbl(*key, v);
}

std::string getsetstr(int id)
{
    const std::string *key = keyof(id);
    return key ? settingstore.getstr(*key) : std::string();
}

void putsetstr(int id, const std::string &v)
{
    if (const std::string *key = keyof(id)) settingstore.setstr(*key, v);
}

bool isregisteredkey(const std::string &key)
{
    for (const auto &kv : settingids)
        if (kv.second == key) return true;
    return false;
}

void dumpsetids()
{
    std::fprintf(stderr, "map vals %d\n", int(settingids.size()));
    for (const auto &kv : settingids)
        std::fprintf(stderr, "%d ==> %s\n", kv.first, kv.second.c_str());
}
