/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/*                                                                     */
/* I/O registers of the Kalyx RISC engine test devices. */
struct st_port {
    unsigned char DR;
    unsigned char DDR;
};
#define PORT1 (*(volatile struct st_port *)0xFFFF8000)
#define PORT2 (*(volatile struct st_port *)0xFFFF8002)
