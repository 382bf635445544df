#pragma once

#include "util/JsonRead.h"

#include <QString>

// Reads an XML document into JSON the GData way: every element becomes an object under its
// name, its attributes become keys with text values, its text goes under "$t", and an element
// that occurs more than once under one parent becomes a list of objects. Namespace
// declarations are kept as "xmlns" (the default namespace) and "xmlns$prefix" keys; a prefixed
// name "p:Name" is written "p$Name". The result is an object holding the root element.
// Text that is not well-formed XML throws AppError.
namespace XmlToJson {

Json convert(const QString& xml);

}  // namespace XmlToJson
