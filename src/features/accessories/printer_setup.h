#pragma once
// The printer setup window: the kind of printer, colour or black and white, chosen with two
// option buttons and written to zef2.ini by "Ok".
namespace zef {

void PrinterSetup();

}  // namespace zef
