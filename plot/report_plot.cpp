/*
 * Sets up one bucket channel per chosen quantity and describes the result as one panel per
 * channel, the channel number being the quantity's index.
 */
#include "plot/report_plot.h"

#include <string>

#include "plot/time_axis.h"

namespace km475 {

// quantities_ is declared before buckets_, so it is already filled when its size is read here.
ReportPlot::ReportPlot(std::vector<Quantity> quantities, const PictureSize& size)
    : quantities_(std::move(quantities)), buckets_(bucket_capacity(size), quantities_.size()) {}

Picture ReportPlot::picture() const {
  Picture picture{date_span_title(buckets_.first_time(), buckets_.last_time()), &buckets_, {}};
  for (std::size_t channel = 0; channel < quantities_.size(); ++channel) {
    picture.panels.push_back({channel, std::string(quantities_[channel].axis_title)});
  }
  return picture;
}

}  // namespace km475
