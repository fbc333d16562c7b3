#pragma once
// The events the page queues for the host, as numbers both sides read; the page learns them from
// the script the web build writes (web/write_host_constants.cpp).
#include <array>
#include <string_view>

namespace zef {

enum class PageEvent { None = 0, Move = 1, Button = 2, Key = 3, Text = 4, Screenshot = 5, Record = 6, Redraw = 7 };

struct PageEventName {
  PageEvent event;
  std::string_view name;
};

// The page's names of the events it queues.
inline constexpr std::array<PageEventName, 7> kPageEventNames = {{
    {PageEvent::Move, "MOVE"},
    {PageEvent::Button, "BUTTON"},
    {PageEvent::Key, "KEY"},
    {PageEvent::Text, "TEXT"},
    {PageEvent::Screenshot, "SCREENSHOT"},
    {PageEvent::Record, "RECORD"},
    {PageEvent::Redraw, "REDRAW"},
}};

}  // namespace zef
