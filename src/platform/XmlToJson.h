#pragma once

#include "util/JsonRead.h"

#include <QString>

// Reads an XML document into JSON the GData way: every element becomes an object under its
// name, its attributes become keys with text values, its text goes under "$t", and an element
// that occurs more than once under one parent becomes a list of objects. Namespace
// declarations are kept as "xmlns" (the default namespace) and "xmlns$prefix" keys; a prefixed
// name "p:Name" is written "p$Name". The result is an object holding the root element.
//
// The documents come from peers, so the reading takes time in proportion to their size: it
// refuses elements nested deeper than maxDepth, a start tag with more than maxAttributes
// attributes, more than maxNamespacesInScope namespace declarations in scope at once, and any
// document type declaration (its entities could multiply the text). Text that is not
// well-formed XML, or that passes one of these bounds, throws AppError.
namespace XmlToJson {

constexpr int maxDepth = 32;
constexpr int maxAttributes = 64;
constexpr int maxNamespacesInScope = 64;

Json convert(const QString& xml);

// The same reading for documents of one XML vocabulary, matched as XML namespaces mean it: by
// namespace and local name, never by prefix. An element in that namespace is keyed by its local
// name whatever prefix (or default declaration) puts it there; the root then carries the
// namespace under "xmlns", as the document written without prefixes declares it. So
// <o:A xmlns:o="urn:x"><o:B/></o:A> reads as <A xmlns="urn:x"><B/></A>. An element in no
// namespace is read too (some peers leave the declaration out), unless it stands inside an
// element of that namespace: <A xmlns="urn:x"><B xmlns=""/></A> holds no B of the vocabulary.
// An element in any other namespace is refused, and so is that one. Namespace declarations are no content and attributes in a namespace
// (xsi:type, xml:lang) belong to no record: neither is written.
Json convertInNamespace(const QString& xml, const QString& namespaceUri);

}  // namespace XmlToJson
