// One attribute of an element: a name and a value, both byte strings.
#pragma once

#include <string>

class Xml_Attr
{
  public:
    Xml_Attr() = default;
    Xml_Attr(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    void set(const std::string &n, const std::string &v)
    {
        name = n;
        value = v;
    }

    std::string name;
    std::string value;
};
