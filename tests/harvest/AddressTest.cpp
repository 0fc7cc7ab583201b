#include "Address.h"
#include "Error.h"
#include "Harvest.h"
#include "HarvestList.h"
#include "HttpClient.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

TEST(Address, ParsesOnlyWebAddresses)
{
    const struct {
        const char* text;
        const char* parsed; // nullptr: refused
    } cases[] = {
        {"http://Ente.IT/a/b.xml", "http://ente.it/a/b.xml"},
        {"HTTPS://ente.it:443/x.xml?anno=2023#parte", "https://ente.it/x.xml?anno=2023"},
        {"http://ente.it:8080", "http://ente.it:8080/"},
        {"http://ente.it/a/./b/../c.xml", "http://ente.it/a/c.xml"},
        {"http://ente.it/../../etc/passwd", "http://ente.it/etc/passwd"},
        {"http://[::1]:8000/a.xml", "http://[::1]:8000/a.xml"},
        {"ftp://ente.it/a.xml", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ente.it/a.xml", nullptr},
        {"http://utente:segreto@ente.it/a.xml", nullptr},
        {"http://ente.it/a b.xml", nullptr},
        {"http://", nullptr},
        {"http://ente.it:porta/a.xml", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = parseAddress(c.text);
        if (!c.parsed) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->text(), c.parsed) << c.text;
    }
}

TEST(Address, ResolvesAnIndexsLinks)
{
    const Address base = *parseAddress("https://ente.it/trasparenza/2023/indice.xml?v=1");
    const struct {
        const char* link;
        const char* resolved;
    } cases[] = {
        {"dati.xml", "https://ente.it/trasparenza/2023/dati.xml"},
        {"  dati.xml  ", "https://ente.it/trasparenza/2023/dati.xml"},
        {"sub/dati.xml", "https://ente.it/trasparenza/2023/sub/dati.xml"},
        {"../2022/dati.xml", "https://ente.it/trasparenza/2022/dati.xml"},
        {"../../../../dati.xml", "https://ente.it/dati.xml"},
        {"/radice.xml", "https://ente.it/radice.xml"},
        {"//altro.it/a.xml", "https://altro.it/a.xml"},
        {"http://altro.it/a.xml", "http://altro.it/a.xml"},
        {"?anno=2022", "https://ente.it/trasparenza/2023/indice.xml?anno=2022"},
        {"www.altro.it/appalti/2023.xml", "https://www.altro.it/appalti/2023.xml"},
        {"dati.xml/copia.xml", "https://ente.it/trasparenza/2023/dati.xml/copia.xml"},
    };
    for (const auto& c : cases) {
        const auto resolved = resolveAddress(base, c.link);
        ASSERT_TRUE(resolved) << c.link;
        EXPECT_EQ(resolved->text(), c.resolved) << c.link;
    }
    EXPECT_FALSE(resolveAddress(base, "mailto:ufficio@ente.it"));
}

TEST(Address, LocalPathsStayInsideTheFolder)
{
    const struct {
        const char* address;
        const char* path;
    } cases[] = {
        {"http://ente.it/a/b.xml", "ente.it/a/b.xml"},
        {"http://ente.it:8080/a.xml", "ente.it_8080/a.xml"},
        {"http://ente.it/", "ente.it/index"},
        {"http://ente.it/dati/", "ente.it/dati/index"},
        {"http://ente.it/%2E%2E/%2e%2e/x.xml", "ente.it/__/__/x.xml"},
        {"http://ente.it/a%2Fb.xml", "ente.it/a_b.xml"},
        {"http://ente.it/a%5C..%5Cb.xml", "ente.it/a_.._b.xml"},
        {"http://ente.it/con.xml", "ente.it/_con.xml"},
        {"http://ente.it/LPT1", "ente.it/_LPT1"},
        {"http://ente.it/a:b*c?.xml", "ente.it/a_b_c~"},
        {"http://ente.it/nome%20con%20spazi.xml", "ente.it/nome con spazi.xml"},
        {"http://ente.it/punto.", "ente.it/punto_"},
        {"http://ente.it/%00.xml", "ente.it/_.xml"},
    };
    for (const auto& c : cases) {
        const std::string path = localPathOf(*parseAddress(c.address));
        EXPECT_TRUE(path.starts_with(c.path)) << c.address << " -> " << path;
    }
    // A query and long names end in a hash, the extension kept.
    const std::string query = localPathOf(*parseAddress("http://ente.it/scarica.php?id=5"));
    EXPECT_TRUE(query.starts_with("ente.it/scarica~") && query.ends_with(".php")) << query;
    EXPECT_NE(query, localPathOf(*parseAddress("http://ente.it/scarica.php?id=6")));
    const std::string longName
        = localPathOf(*parseAddress("http://ente.it/" + std::string(300, 'x') + ".xml"));
    EXPECT_LE(longName.size(), 100u);
    EXPECT_TRUE(longName.ends_with(".xml"));
    std::string deep = "http://ente.it";
    for (int i = 0; i < 60; ++i)
        deep += "/cartella";
    const std::string deepPath = localPathOf(*parseAddress(deep + "/a.xml"));
    EXPECT_LE(deepPath.size(), 200u);
    EXPECT_TRUE(deepPath.starts_with("ente.it/~") && deepPath.ends_with(".xml")) << deepPath;
}

TEST(HarvestList, TextAndCsv)
{
    std::istringstream text(
        "\xEF\xBB\xBF# indirizzi\n\nhttp://a.it/1.xml\r\n  http://b.it/2.xml  \n");
    const auto plain = readHarvestList(text, "elenco.txt");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].address, "http://a.it/1.xml");
    EXPECT_EQ(plain[0].line, 3u);
    EXPECT_EQ(plain[1].address, "http://b.it/2.xml");
    EXPECT_EQ(plain[1].columns, "");

    std::istringstream csv("codiceFiscale;anno;URL\n"
                           "80000000000;2023;\"http://a.it/indice.xml\"\n"
                           "\n"
                           "\"800\"\"1\";2022;http://b.it/i.xml\n");
    const auto listed = readHarvestList(csv, "elenco.csv");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].address, "http://a.it/indice.xml");
    EXPECT_EQ(listed[0].line, 2u);
    EXPECT_EQ(listed[0].columns, R"({"codiceFiscale":"80000000000","anno":"2023"})");
    EXPECT_EQ(listed[1].columns, R"({"codiceFiscale":"800\"1","anno":"2022"})");

    std::istringstream named("ente,url_indice\nComune,http://c.it/i.xml\n");
    EXPECT_EQ(readHarvestList(named, "x").at(0).address, "http://c.it/i.xml");

    std::istringstream without("ente,anno\nComune,2023\n");
    EXPECT_THROW(readHarvestList(without, "x"), Error);
}

TEST(HarvestBody, WhatTheFirstBytesSay)
{
    const struct {
        std::string bytes;
        BodyKind kind;
    } cases[] = {
        {"", BodyKind::Empty},
        {"<?xml version=\"1.0\"?>\n<legge190:pubblicazione>", BodyKind::Xml},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><indici>", BodyKind::Index},
        {std::string("\xFF\xFE<\0i\0n\0d\0i\0c\0i\0>\0", 18), BodyKind::Index},
        {"<!DOCTYPE html><html>", BodyKind::Html},
        {"\n  <HTML><body>Errore</body></HTML>", BodyKind::Html},
        {"<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">", BodyKind::Html},
        {"%PDF-1.4", BodyKind::NotXml},
        {"{\"errore\": 1}", BodyKind::NotXml},
        {"<?xml version=\"1.0\"?>", BodyKind::Xml},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffBody(c.bytes), c.kind) << c.bytes;
}

TEST(HarvestBody, RetryAfter)
{
    EXPECT_EQ(retryAfterSeconds("120"), 120);
    EXPECT_EQ(retryAfterSeconds("0"), 0);
    EXPECT_EQ(retryAfterSeconds("Wed, 21 Oct 2015 07:28:00 GMT"), 0); // in the past
    EXPECT_GT(retryAfterSeconds("Fri, 31 Dec 2100 23:59:59 GMT").value_or(0), 0);
    EXPECT_FALSE(retryAfterSeconds("presto"));
}

} // namespace
} // namespace esiti
