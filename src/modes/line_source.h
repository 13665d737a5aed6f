#pragma once
// Where a mode takes its lines from. Today that is the dictionary in its own order; the order of
// the learner's memory can stand in its place.
#include "rtl/linelist.h"

#include <string>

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
