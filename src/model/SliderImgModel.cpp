/*
 * Out-of-line destructor of the carousel advert record; nothing else.
 */
#include "model/SliderImgModel.h"

SliderImgModel::~SliderImgModel() = default;
