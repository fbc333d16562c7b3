#pragma once
// TextEdit: a banner, then an empty full-screen window with scroll bars that any key closes.
namespace zef {

void TextEdit();

}  // namespace zef
