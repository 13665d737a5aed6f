#pragma once
// Where a mode takes its lines from: the dictionary in its own order, and the order of the learner's
// memory, which whoever knows that memory makes in rounds.
#include "rtl/linelist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LineSource {
  public:
    virtual ~LineSource() = default;
    virtual int Count() const = 0;
    // Line `index`, as the modes show it; one that is not there raises the list's index error.
    virtual std::string Line(int index) const = 0;
};

// The dictionary's lines in file order.
class DictionaryOrder : public LineSource {
  public:
    explicit DictionaryOrder(const rtl::LineList& lines) : lines_(lines) {}
    int Count() const override { return lines_.Count(); }
    std::string Line(int index) const override { return lines_[index]; }

  private:
    const rtl::LineList& lines_;
};

// The learner's memory order ("по памяти"): rounds of cards, the words about to be forgotten first,
// each card a line of the dictionary, asked one way round or the other. Showing a card is not a
// review: nothing here changes what the learner knows.
class MemoryOrder {
  public:
    virtual ~MemoryOrder() = default;
    // Whether the modes follow it now rather than the dictionary's order.
    virtual bool Chosen() const = 0;
    // Changes whenever the cards that earlier rounds name are no longer the cards there are (another
    // dictionary, another choice of directions): a round of another generation is built afresh.
    virtual std::uint64_t Generation() const = 0;
    // A new round, the cards in the order to show them; empty only for an empty dictionary.
    virtual std::vector<std::size_t> NewRound() = 0;
    // The number of the file line the card stands on, and the card as it is shown.
    virtual std::int32_t LineOf(std::size_t card) const = 0;
    virtual std::string TextOf(std::size_t card) const = 0;
};
