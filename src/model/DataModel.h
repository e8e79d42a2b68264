#pragma once
// Common base of the data records that a reply's "return_data" fills, so that a
// list result can hold any of them. It adds nothing but a virtual destructor.

class DataModel {
 public:
  virtual ~DataModel();
};
