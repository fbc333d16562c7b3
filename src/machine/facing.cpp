/*
 * Keeps a stack of layers, newest last, and passes listeners a sentence about each change made
 * through it, apart from Clear. Methods that take a kind act on the newest layer of that kind and
 * do nothing if there is none. Sentences that need the old contents are made before those are
 * replaced, and Tell runs once the stack is up to date. FacingScope ties one layer to the lifetime
 * of a block.
 */
#include "machine/facing.h"

#include <algorithm>
#include <utility>

#include "machine/facing_sayings.h"

namespace zef {

// The pointer leads into the vector, so it must not be used after a layer is added or erased.
FacingLayer* Facing::Find(FacingKind kind) {
  const auto found = std::find_if(layers_.rbegin(), layers_.rend(), [&](const FacingLayer& l) { return l.kind == kind; });
  return found == layers_.rend() ? nullptr : &*found;
}

void Facing::Open(FacingLayer layer) {
  std::string sentence = SayOpened(layer);
  const FacingKind kind = layer.kind;
  layers_.push_back(std::move(layer));
  Tell({FacingChange::What::Opened, kind, std::move(sentence)});
}

void Facing::Close(FacingKind kind) {
  if (const FacingLayer* found = Find(kind)) CloseFrom(static_cast<size_t>(found - layers_.data()));
}

// Every layer above the given depth goes with it, but only the one at that depth is announced:
// with four layers, CloseFrom(1) leaves one and tells of a single closing.
void Facing::CloseFrom(size_t depth) {
  if (depth >= layers_.size()) return;
  const FacingKind kind = layers_[depth].kind;
  std::string sentence = SayClosed(layers_[depth]);
  layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(depth), layers_.end());
  Tell({FacingChange::What::Closed, kind, std::move(sentence)});
}

void Facing::Highlight(FacingKind kind, int index) {
  FacingLayer* layer = Find(kind);
  // An unchanged index returns before Tell, so repeated calls neither raise the version nor make
  // listeners repeat themselves.
  if (!layer || layer->highlighted == index) return;
  layer->highlighted = index;
  Tell({FacingChange::What::HighlightMoved, kind, SayHighlight(*layer, index)});
}

void Facing::SetField(FacingKind kind, std::string text) {
  FacingLayer* layer = Find(kind);
  if (!layer || layer->field == text) return;
  // An unset field is described as empty text, yet it differs from "" in the test above, so a
  // first SetField with "" is still told.
  std::string sentence = SayField(kind, layer->field.value_or(""), text);
  layer->field = std::move(text);
  Tell({FacingChange::What::TextChanged, kind, std::move(sentence)});
}

void Facing::SetLines(FacingKind kind, std::vector<std::string> lines) {
  FacingLayer* layer = Find(kind);
  if (!layer || layer->lines == lines) return;
  std::string sentence = SayLines(layer->lines, lines);
  layer->lines = std::move(lines);
  Tell({FacingChange::What::TextChanged, kind, std::move(sentence)});
}

void Facing::Update(FacingLayer layer) {
  FacingLayer* found = Find(layer.kind);
  // The layer is replaced in place and keeps its depth, so a FacingScope holding that depth still
  // closes it.
  if (!found || *found == layer) return;
  const FacingKind kind = layer.kind;
  std::string sentence = SayOpened(layer);
  *found = std::move(layer);
  Tell({FacingChange::What::TextChanged, kind, std::move(sentence)});
}

void Facing::Clear() {
  layers_.clear();
  // This count lets a FacingScope that outlives the clearing see that its layer is gone.
  ++clears_;
  ++version_;
}

void Facing::Tell(FacingChange change) {
  ++version_;
  for (const Listener& listener : listeners_) listener(change);
}

// The size before Open is the index the new layer will get, and the kind is read before the layer
// is moved.
FacingScope::FacingScope(Facing& facing, FacingLayer layer)
    : facing_(facing), depth_(facing.Layers().size()), kind_(layer.kind), clears_(facing.clears_) {
  facing_.Open(std::move(layer));
}

FacingScope::~FacingScope() {
  // Only its own layer: after the machine's reset took it away, what stands there now is another's.
  if (facing_.clears_ != clears_) return;
  const auto& layers = facing_.Layers();
  // If the layer was closed early, its depth may be past the end or hold another kind, and then
  // nothing is closed.
  if (depth_ < layers.size() && layers[depth_].kind == kind_) facing_.CloseFrom(depth_);
}

}  // namespace zef
