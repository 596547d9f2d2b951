// The addresses of the maker's two web sites, without a trailing slash. The help, product and
// support pages are these followed by their paths. A build for another site passes its own
// addresses as compile definitions.
#pragma once

#ifndef MORVEL_SITE_RU
#define MORVEL_SITE_RU "https://ru.example.com"
#endif
#ifndef MORVEL_SITE_EN
#define MORVEL_SITE_EN "https://www.example.com"
#endif

namespace WebSites
{
// The Russian-language site.
inline constexpr const char *Russian = MORVEL_SITE_RU;
// The English-language site.
inline constexpr const char *English = MORVEL_SITE_EN;
} // namespace WebSites
