#pragma once
// The field types of the data layer, in the run-time's order (their ordinals are stable).

// X(Name) for every type, in order; the enumerator is ft<Name>.
// clang-format off
#define CORVANE_FIELD_TYPES(X) \
    X(Unknown) X(String) X(Smallint) X(Integer) X(Word) X(Boolean) X(Float) X(Currency) X(BCD) \
    X(Date) X(Time) X(DateTime) X(Bytes) X(VarBytes) X(AutoInc) X(Blob) X(Memo) X(Graphic) \
    X(FmtMemo) X(ParadoxOle) X(DBaseOle) X(TypedBinary) X(Cursor) X(FixedChar) X(WideString) \
    X(Largeint) X(ADT) X(Array) X(Reference) X(DataSet) X(OraBlob) X(OraClob) X(Variant) \
    X(Interface) X(IDispatch) X(Guid) X(TimeStamp) X(FMTBcd) X(FixedWideChar) X(WideMemo) \
    X(OraTimeStamp) X(OraInterval) X(LongWord) X(Shortint) X(Byte) X(Extended) X(Connection) \
    X(Params) X(Stream) X(TimeStampOffset) X(Object) X(Single)
// clang-format on

enum TFieldType {
#define CORVANE_FIELD_TYPE_ENUMERATOR(Name) ft##Name,
    CORVANE_FIELD_TYPES(CORVANE_FIELD_TYPE_ENUMERATOR)
#undef CORVANE_FIELD_TYPE_ENUMERATOR
};

// The type's name without "ft", as the run-time names field types in messages: "Integer",
// "WideString", ...
const char* FieldTypeName(TFieldType AType);
