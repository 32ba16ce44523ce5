/*
 * Returns three fixed invoices, built once on the first call, whose values cover non-ASCII names,
 * empty fields, spaced postal codes and a negative due-day count.
 */
#include "SampleInvoices.h"

const std::vector<TSampleInvoice>& SampleInvoices() {
    static const std::vector<TSampleInvoice> invoices = {
        {42, "AB", "12345", "10-2041", "Søren", "Kjær", "Att. Bogholderiet", "Åboulevarden 12", "2. sal",
         "8000", "Aarhus C", "", 2026, 12, 15, 30, 1001},
        {43, "HOT", "4711", "10 2042", "Ærø", "Færgeselskab A/S", "", "Havnevej 1", "", "59 70", "Ærøskøbing",
         "OCR0000042", 2026, 11, 28, 14, 1002},
        {1234567, "XYZ", "99999999999", "K-77/1203", "", "Hansen", "Kundeservice", "Strandvejen 300",
         "Postboks 17", "2900", "Hellerup", "", 2026, 3, 1, -3, 1003},
    };
    return invoices;
}
