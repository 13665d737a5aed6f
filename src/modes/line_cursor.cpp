#include "modes/line_cursor.h"

LineCursor::LineCursor(const LineSource& lines, MemoryOrder* memory) : lines_(lines), memory_(memory) {}

void LineCursor::StartAt(std::int32_t line) {
    Index = CursorBefore(line);
    roundWanted_ = true;
}

ShownLine LineCursor::Advance() {
    if (memory_ && memory_->Chosen()) {
        ShownLine shown = NextInRound();
        if (shown.card) return shown;
        // An empty dictionary has no round: the dictionary's order says so as it always did.
    }
    inMemoryOrder_ = false;
    Index = NextLine(Index, lines_.Count());
    std::string line = lines_.Line(Index);
    return {Index, line, line, std::nullopt, 0};
}

// A round goes on where it was unless its cards are gone, and a new one follows its end.
ShownLine LineCursor::NextInRound() {
    if (roundWanted_ || next_ >= round_.size() || generation_ != memory_->Generation()) {
        round_ = memory_->NewRound();
        generation_ = memory_->Generation();
        next_ = 0;
        roundWanted_ = false;
    }
    if (round_.empty()) return {};
    inMemoryOrder_ = true;
    const std::size_t card = round_[next_++];
    const std::int32_t number = memory_->LineOf(card);
    return {number, memory_->TextOf(card), lines_.Line(number), card, generation_};
}

void LineCursor::WrapAfterShown() {
    if (!inMemoryOrder_) Index = WrapAfterLast(Index, lines_.Count());
}

std::optional<std::int32_t> LineCursor::DictionaryNext() const {
    if (inMemoryOrder_) return std::nullopt;
    return LineAfterCursor(Index);
}
