#include "machine/facing.h"

#include <algorithm>
#include <utility>

namespace zef {

namespace {

std::string KindName(FacingKind kind) {
  switch (kind) {
    case FacingKind::Desktop: return "Desktop";
    case FacingKind::Menu: return "Menu";
    case FacingKind::MessageBox: return "Message";
    case FacingKind::RunDialog: return "Run dialog";
    case FacingKind::ZdiWindow: return "Window";
    case FacingKind::Options: return "Options";
    case FacingKind::PrinterSetup: return "Printer setup";
    case FacingKind::Calculator: return "Calculator";
    case FacingKind::DosPrompt: return "DOS prompt";
    case FacingKind::ScreenSaver: return "Screen saver";
    case FacingKind::FatalError: return "Fatal error";
  }
  return "Screen";
}

std::string Named(const FacingLayer& layer) {
  return layer.title.empty() ? KindName(layer.kind) : layer.title;
}

}  // namespace

FacingLayer* Facing::Find(FacingKind kind) {
  const auto found = std::find_if(layers_.rbegin(), layers_.rend(), [&](const FacingLayer& l) { return l.kind == kind; });
  return found == layers_.rend() ? nullptr : &*found;
}

void Facing::Open(FacingLayer layer) {
  std::string sentence = Named(layer) + " opened.";
  const FacingKind kind = layer.kind;
  layers_.push_back(std::move(layer));
  Tell({FacingChange::What::Opened, kind, std::move(sentence)});
}

void Facing::Close(FacingKind kind) {
  const auto found = std::find_if(layers_.rbegin(), layers_.rend(), [&](const FacingLayer& l) { return l.kind == kind; });
  if (found == layers_.rend()) return;
  std::string sentence = Named(*found) + " closed.";
  layers_.erase(std::next(found).base(), layers_.end());
  Tell({FacingChange::What::Closed, kind, std::move(sentence)});
}

void Facing::Highlight(FacingKind kind, int index) {
  FacingLayer* layer = Find(kind);
  if (!layer || layer->highlighted == index) return;
  layer->highlighted = index;
  const bool named = index >= 0 && static_cast<size_t>(index) < layer->controls.size();
  Tell({FacingChange::What::HighlightMoved, kind, named ? layer->controls[static_cast<size_t>(index)].name + "." : ""});
}

void Facing::SetField(FacingKind kind, std::string text) {
  FacingLayer* layer = Find(kind);
  if (!layer || layer->field == text) return;
  layer->field = text;
  Tell({FacingChange::What::TextChanged, kind, text});
}

void Facing::SetLines(FacingKind kind, std::vector<std::string> lines) {
  FacingLayer* layer = Find(kind);
  if (!layer || layer->lines == lines) return;
  layer->lines = std::move(lines);
  Tell({FacingChange::What::TextChanged, kind, layer->lines.empty() ? "" : layer->lines.back()});
}

void Facing::Clear() {
  layers_.clear();
  ++version_;
}

void Facing::Tell(FacingChange change) {
  ++version_;
  for (const Listener& listener : listeners_) listener(change);
}

}  // namespace zef
