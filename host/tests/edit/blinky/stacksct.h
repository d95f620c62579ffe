/* Stack area */
#pragma stacksize si=0x400      /* Stack size */
#pragma stacksize ui=0x300
/* end */
