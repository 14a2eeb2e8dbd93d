/*
 * Turns a script table into a typed SlotRecord, checking the type field by field so that a badly
 * typed value costs that field and not the record. A null table gives no record; an empty one
 * gives a record with its optionals unset and is_buyed false.
 */
#include "market/slot_record.h"

#include "core/layer.h"
#include "market/market_log.h"

namespace moravale::market {
namespace {

// The field's value when it has `type`; a present value of another type is
// logged.
script::Value field(core::Layer& layer, std::string_view prefix, const script::Table& t,
                    std::string_view key, script::ValueType type) {
  script::Value v = t.get(key);
  // Nil passes without a log line. A count of 5 written as text is logged and comes back as nil,
  // which leaves count unset.
  if (v.is_nil() || v.type() == type) return v;
  log_line(layer, {prefix, "slot record field ", key, " is a ", script::type_name(v.type()),
                   ", not a ", script::type_name(type)});
  return script::Value();
}

}  // namespace

std::optional<SlotRecord> SlotRecord::from(core::Layer& layer, std::string_view prefix,
                                           const script::TableRef& record) {
  if (!record) return std::nullopt;
  using script::ValueType;
  const script::Table& t = *record;
  SlotRecord r;
  r.product_id = field(layer, prefix, t, "product_id", ValueType::number).as_number();
  r.count = field(layer, prefix, t, "count", ValueType::number).as_number();
  r.price = field(layer, prefix, t, "price", ValueType::number).as_number();
  // Nil is not truthy, so an absent flag reads as false.
  r.is_buyed = field(layer, prefix, t, "is_buyed", ValueType::boolean).truthy();
  if (auto id = field(layer, prefix, t, "buyer_id", ValueType::string).as_string())
    r.buyer_id = std::move(*id);
  if (auto d = field(layer, prefix, t, "shed_department", ValueType::string).as_string())
    r.shed_department = std::move(*d);
  return r;
}

}  // namespace moravale::market
